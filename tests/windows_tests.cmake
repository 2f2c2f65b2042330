# The tests of the Windows build (cmake/mingw64.cmake, cmake/mingw32.cmake),
# run under Wine: CTest puts tools/wine-run (CMAKE_CROSSCOMPILING_EMULATOR)
# in front of every Windows program a test names as a target. Included from
# tests/CMakeLists.txt; tools/test.sh runs them with one wineserver kept.
#
# - tharlen_tests: the unit tests that drive the subsystems in-process,
#   built for Windows: every tests/*_test.cpp that does not start the engine
#   as a process, but those below that test what only Linux has. One CTest
#   entry (Unit.<file>) and one Wine process per test file: a process per
#   test, as on Linux, would cost minutes of Wine start-ups.
# - tharlen_tablebase_tests: the tablebase boundary against its stand-in.
# - Bench.SameSignatureInEveryBuild: the search's signature.
# - BlackBox.<file>: the Linux black-box tests against tharlen.exe.
# - PerftAndEval.SameAsLinux: perft and eval equal to the Linux engine's.
# - Match.*: real games through xboard and polyglot.

# Files that test what Windows does not have, left out:
#   polyglot_file_test.cpp   a FIFO as a book (mkfifo), and the peak memory of
#                            a large book read from /proc/self/status
#   polyglot_books_test.cpp  books made and dumped by Debian's polyglot and
#                            read by pychess: Linux programs
set(WINDOWS_LEFT_OUT polyglot_file_test.cpp polyglot_books_test.cpp)

include(${CMAKE_CURRENT_SOURCE_DIR}/black_box.cmake)
set(WINDOWS_UNIT_TEST_SOURCES ${ALL_TEST_SOURCES})
# A test of the engine's process: run from Linux against the .exe instead.
list(REMOVE_ITEM WINDOWS_UNIT_TEST_SOURCES ${ENGINE_TEST_SOURCES})
foreach(_name ${WINDOWS_LEFT_OUT})
  list(REMOVE_ITEM WINDOWS_UNIT_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${_name})
endforeach()

add_executable(tharlen_tests ${WINDOWS_UNIT_TEST_SOURCES} temp_folder.cpp test_support.cpp)
target_link_libraries(tharlen_tests PRIVATE tharlen_core ${GAVIOTA_LIBRARY} ${THARLEN_ZLIB} Threads::Threads
                      GTest::gtest_main)
target_include_directories(tharlen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(tharlen_tests PRIVATE -O1)
set_target_properties(tharlen_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
# Wine reads the Linux folders through its drive Z:.
target_compile_definitions(tharlen_tests PRIVATE
  THARLEN_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
  THARLEN_BINARY_DIR="Z:${CMAKE_BINARY_DIR}")
foreach(_source ${WINDOWS_UNIT_TEST_SOURCES})
  get_filename_component(_stem ${_source} NAME_WE)
  SuitesOf(${_source} _suites)
  list(JOIN _suites ":" _filter)
  add_test(NAME Unit.${_stem} COMMAND tharlen_tests --gtest_brief=1 "--gtest_filter=${_filter}")
  set_tests_properties(Unit.${_stem} PROPERTIES TIMEOUT 600)
endforeach()

add_subdirectory(tablebases)

add_test(NAME Bench.SameSignatureInEveryBuild COMMAND tharlen bench)
set_tests_properties(Bench.SameSignatureInEveryBuild PROPERTIES
  PASS_REGULAR_EXPRESSION "\n${THARLEN_BENCH_SIGNATURE} nodes [0-9]+ nps\r?\n" TIMEOUT 900 COST 20)

# ---- The engine from the outside ----------------------------------------------------
# The black-box tests are Linux programs that drive the engine through pipes
# (engine_process.cpp). The Linux build of the same bitness (build/64 for
# the 64-bit engine, build/32 for the 32-bit one, as tools/test.sh makes
# them) runs them here against this build's tharlen.exe under Wine:
# THARLEN_TEST_ENGINE names the command, and the CR of Windows' line ends is
# dropped from what the engine prints. One CTest entry per test file that
# starts the engine; the Linux program picks that file's suites.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_linux_build ${CMAKE_SOURCE_DIR}/build/64)
else()
  set(_linux_build ${CMAKE_SOURCE_DIR}/build/32)
endif()
set(THARLEN_LINUX_BUILD ${_linux_build} CACHE PATH
    "Linux build of the same bitness whose test program drives the Windows engine")
set(_linux_tests ${THARLEN_LINUX_BUILD}/tests/tharlen_tests)
set(_linux_engine ${THARLEN_LINUX_BUILD}/tharlen)
set(WINDOWS_ENGINE_COMMAND "${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${THARLEN_WINEPREFIX} $<TARGET_FILE:tharlen>")

# Tests of things that are rightly otherwise on Windows, left out of the
# Wine run:
# - the table that cannot be had: the 64-bit test caps the engine's address
#   space with a POSIX rlimit, which Windows does not have, and under which
#   Wine cannot even start (the 32-bit test sets no cap and runs).
# - the table's memory read from /proc: Wine's loader starts a 64-bit
#   program as a process of its own, so the test would read the loader's
#   memory, not the engine's (the 32-bit engine keeps the loader's process
#   and is measured).
set(WINDOWS_BLACK_BOX_LEFT_OUT "")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(APPEND WINDOWS_BLACK_BOX_LEFT_OUT XboardSettings.ATableThatCannotBeHadKeepsTheOldOne
       Uci.TableIsInMemoryOnceItsSizeIsSet)
endif()

if(NOT EXISTS ${_linux_tests} OR NOT EXISTS ${_linux_engine})
  message(WARNING "No Linux test program in ${THARLEN_LINUX_BUILD} (THARLEN_LINUX_BUILD): "
                  "the Windows engine is tested only in-process. Build the Linux engine there "
                  "with its tests first (tools/test.sh does).")
else()
  AddBlackBoxTests(${_linux_tests} "${WINDOWS_ENGINE_COMMAND}" "${WINDOWS_LEFT_OUT}"
                   "${WINDOWS_BLACK_BOX_LEFT_OUT}")

  # Counts and evaluations equal to the Linux engine's.
  add_test(NAME PerftAndEval.SameAsLinux
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/same_answers_test.sh ${_linux_engine}
                   ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${THARLEN_WINEPREFIX} $<TARGET_FILE:tharlen>)
  set_tests_properties(PerftAndEval.SameAsLinux PROPERTIES TIMEOUT 300)
endif()

# ---- Real games ---------------------------------------------------------------------------
# xboard on Linux plays the Windows engine under Wine against Fairy-Max, both
# pondering, and the 64-bit engine in UCI mode through polyglot; every game
# must end by the rules, and nothing of the engine may be left running
# afterwards. The UCI games are the 64-bit engine's only: what they add to
# the pondering games is the protocol's, the same code on both, and the
# 32-bit engine's UCI through Wine's pipes is in its black-box tests.
set(WINDOWS_MATCH bash ${CMAKE_CURRENT_SOURCE_DIR}/match_leftovers_test.sh $<TARGET_FILE:tharlen>
    "${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${THARLEN_WINEPREFIX}"
    --dir ${THARLEN_WORKDIR} --games 2 --tc 0:10)
add_test(NAME Match.WithPondering COMMAND ${WINDOWS_MATCH} --ponder)
set(_matches Match.WithPondering)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME Match.UciThroughPolyglot COMMAND ${WINDOWS_MATCH} --uci --inc 0.1)
  list(APPEND _matches Match.UciThroughPolyglot)
endif()
set_tests_properties(${_matches} PROPERTIES TIMEOUT 400 RESOURCE_LOCK xboard_match COST 100)
