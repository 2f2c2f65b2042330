# The tests of the WebAssembly engines (cmake/web.cmake), each under node:
#
# - Bench.<build>: the search's signature.
# - BlackBox.<file>.<build>: the Linux build's black-box tests of UCI and of
#   the input (build/64's test program, as tools/test.sh makes it), run
#   against `node <build>.js` through THARLEN_TEST_ENGINE, as the Windows
#   engine is tested under Wine.
# - Web.<build>: what the web engines do otherwise (tests/web/engine.test.js).
#
# The rest of the black-box tests is left out: xboard games, books, clocks
# and levels run the same code as in the console engine, and the budget of
# CI has no room for them twice more. The page's own tests are in web/test.

set(THARLEN_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build/64 CACHE PATH
    "Linux build whose test program drives the WebAssembly engines")
set(_linux_tests ${THARLEN_LINUX_BUILD}/tests/tharlen_tests)
file(STRINGS ${CMAKE_SOURCE_DIR}/tests/CMakeLists.txt _signature REGEX "^set\\(THARLEN_BENCH_SIGNATURE [0-9]+\\)$")
string(REGEX MATCH "[0-9]+" THARLEN_BENCH_SIGNATURE "${_signature}")
include(${CMAKE_SOURCE_DIR}/tests/suites_of.cmake)

set(WEB_BLACK_BOX_FILES uci_test multipv_test end_of_input_test input_poll_test)
# Tests of what is rightly otherwise here: the handshake and the refusals
# name the options' bounds (a table of 1024 MB at most, a thread alone
# without threads) and the tablebase settings, which these engines have
# not; tests/web/engine.test.js checks them for these engines instead.
set(WEB_LEFT_OUT Uci.HandshakeNamesTheEngineAndItsOptions Uci.DefaultsComeFromTheSettingsFile
    Uci.OptionsAreSetOrRefused Uci.TablebasesFromTheOptions)
set(WEB_LEFT_OUT_WITHOUT_THREADS Uci.ThreadsMultiPvAndTraceLogAreSetOrRefused
    Uci.ThreadsAndTraceLogDefaultsComeFromTheSettingsFile)

foreach(_engine tharlen-worker tharlen-mt-worker)
  set(_script ${CMAKE_BINARY_DIR}/${_engine}.js)
  add_test(NAME Bench.${_engine} COMMAND node ${_script} bench)
  set_tests_properties(Bench.${_engine} PROPERTIES
    PASS_REGULAR_EXPRESSION "\n${THARLEN_BENCH_SIGNATURE} nodes [0-9]+ nps\n" TIMEOUT 300 COST 20)

  set(_left_out ${WEB_LEFT_OUT})
  set(_threads 1)
  if(_engine STREQUAL "tharlen-worker")
    list(APPEND _left_out ${WEB_LEFT_OUT_WITHOUT_THREADS})
    set(_threads 0)
  endif()
  add_test(NAME Web.${_engine} COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/engine.test.js)
  set_tests_properties(Web.${_engine} PROPERTIES TIMEOUT 300 COST 30
                       ENVIRONMENT "THARLEN_WEB_ENGINE=${_script};THARLEN_WEB_THREADS=${_threads}")

  if(NOT EXISTS ${_linux_tests})
    message(WARNING "No Linux test program in ${THARLEN_LINUX_BUILD} (THARLEN_LINUX_BUILD): the "
                    "WebAssembly engines get no black-box tests. Build it there with its tests first "
                    "(tools/test.sh does).")
    continue()
  endif()
  list(JOIN _left_out ":" _left_out_filter)
  foreach(_file ${WEB_BLACK_BOX_FILES})
    SuitesOf(${CMAKE_SOURCE_DIR}/tests/${_file}.cpp _suites)
    list(JOIN _suites ":" _filter)
    add_test(NAME BlackBox.${_file}.${_engine}
             COMMAND ${_linux_tests} --gtest_brief=1 "--gtest_filter=${_filter}-${_left_out_filter}")
    set_tests_properties(BlackBox.${_file}.${_engine} PROPERTIES TIMEOUT 900 COST 50
                         ENVIRONMENT "THARLEN_TEST_ENGINE=node ${_script}")
  endforeach()
endforeach()
