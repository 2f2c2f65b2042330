# Shared by the test lists of the Windows, the ARM and the WebAssembly
# builds.
# SuitesOf(FILE VAR): gtest filter patterns for the suites a test file
# defines: Suite.* for TEST and TEST_F, Prefix/Suite.* for each
# instantiation of a TEST_P suite.
function(SuitesOf file var)
  file(READ ${file} text)
  set(_s "[ \t\r\n]*")
  set(patterns "")
  string(REGEX MATCHALL "(TEST|TEST_F)\\(${_s}[A-Za-z0-9_]+${_s}," tests "${text}")
  foreach(test ${tests})
    string(REGEX REPLACE "^(TEST|TEST_F)\\(${_s}([A-Za-z0-9_]+)${_s},$" "\\2.*" pattern "${test}")
    list(APPEND patterns ${pattern})
  endforeach()
  string(REGEX MATCHALL "INSTANTIATE_TEST_SUITE_P\\(${_s}[A-Za-z0-9_]+${_s},${_s}[A-Za-z0-9_]+" instances "${text}")
  foreach(instance ${instances})
    string(REGEX REPLACE "^INSTANTIATE_TEST_SUITE_P\\(${_s}([A-Za-z0-9_]+)${_s},${_s}([A-Za-z0-9_]+)$"
           "\\1/\\2.*" pattern "${instance}")
    list(APPEND patterns ${pattern})
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  set(${var} ${patterns} PARENT_SCOPE)
endfunction()
