# What the tests of the builds for other systems share (windows_tests.cmake,
# linux_cross_tests.cmake): the test files, their suites, and the black-box
# tests of this machine's own Linux test program run against another
# engine command.

include(${CMAKE_CURRENT_LIST_DIR}/suites_of.cmake)

# Every test file, and those of them that start the engine as a process.
file(GLOB ALL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
set(ENGINE_TEST_SOURCES "")
foreach(_source ${ALL_TEST_SOURCES})
  file(READ ${_source} _text)
  if(_text MATCHES "EngineProcess|RunEngine|XboardEngine|UciEngine|xboard_engine\\.h|match\\.sh")
    list(APPEND ENGINE_TEST_SOURCES ${_source})
  endif()
endforeach()

# AddBlackBoxTests(PROGRAM COMMAND LEFT_OUT_FILES LEFT_OUT_TESTS): one CTest
# entry, BlackBox.<file>, per test file that starts the engine, but the
# files named in LEFT_OUT_FILES: the Linux test PROGRAM runs that file's
# suites but the tests in LEFT_OUT_TESTS (both lists), with the engine
# started as COMMAND (THARLEN_TEST_ENGINE: words split at blanks).
function(AddBlackBoxTests program command left_out_files left_out_tests)
  list(JOIN left_out_tests ":" _left_out)
  foreach(_source ${ENGINE_TEST_SOURCES})
    get_filename_component(_name ${_source} NAME)
    if(_name IN_LIST left_out_files)
      continue()
    endif()
    SuitesOf(${_source} _suites)
    list(JOIN _suites ":" _filter)
    if(_left_out)
      string(APPEND _filter "-${_left_out}")
    endif()
    get_filename_component(_stem ${_source} NAME_WE)
    add_test(NAME BlackBox.${_stem} COMMAND ${program} --gtest_brief=1 "--gtest_filter=${_filter}")
    # Long runs of many tests each: started first, the short ones fill in.
    set_tests_properties(BlackBox.${_stem} PROPERTIES TIMEOUT 900 COST 50
                         ENVIRONMENT "THARLEN_TEST_ENGINE=${command}")
  endforeach()
endfunction()
