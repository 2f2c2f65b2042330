# The tests of a Linux build for another processor (cmake/aarch64.cmake,
# cmake/armv7.cmake, cmake/armv6.cmake), its engine run under the emulator
# the toolchain file names (qemu-user). Included from tests/CMakeLists.txt;
# no test program is built for the target. This machine's own Linux build
# of the same bitness (build/64 for a 64-bit target, build/32 for a 32-bit
# one, as tools/test.sh makes them) drives the engine from outside:
#
# - BlackBox.<file>: its black-box tests, the engine named by
#   THARLEN_TEST_ENGINE ("qemu-aarch64 .../tharlen");
# - Bench.SameSignatureInEveryBuild: the search's signature;
# - PerftAndEval.SameAsLinux: perft and eval equal to the 64-bit Linux
#   engine's;
# - Fuzz.*: the Linux build's protocol fuzzer, a short run and the replays;
# - Match.WithPondering (64-bit targets): real games through xboard against
#   Fairy-Max, both pondering, with nothing of the engine left running.
include(${CMAKE_CURRENT_SOURCE_DIR}/black_box.cmake)

list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " _emulator)
set(CROSS_ENGINE_COMMAND "${_emulator} $<TARGET_FILE:tharlen>")

add_test(NAME Bench.SameSignatureInEveryBuild COMMAND tharlen bench)
set_tests_properties(Bench.SameSignatureInEveryBuild PROPERTIES
  PASS_REGULAR_EXPRESSION "\n${THARLEN_BENCH_SIGNATURE} nodes [0-9]+ nps\n" TIMEOUT 900 COST 20)

# ---- The engine from the outside ----------------------------------------------------
# The 32-bit Linux test program runs as in its own build: as it is, or under
# the emulator that build found it needs.
set(_linux_runner "")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_linux_build ${CMAKE_SOURCE_DIR}/build/64)
else()
  set(_linux_build ${CMAKE_SOURCE_DIR}/build/32)
  if(EXISTS ${_linux_build}/CMakeCache.txt)
    load_cache(${_linux_build} READ_WITH_PREFIX _linux_ THARLEN_EMULATOR)
    set(_linux_runner ${_linux_THARLEN_EMULATOR})
  endif()
endif()
set(THARLEN_LINUX_BUILD ${_linux_build} CACHE PATH
    "Linux build of the same bitness whose test program drives the engine")
set(THARLEN_LINUX_64_BUILD ${CMAKE_SOURCE_DIR}/build/64 CACHE PATH
    "64-bit Linux build whose engine gives the perft and eval answers to compare with")
set(_linux_tests ${THARLEN_LINUX_BUILD}/tests/tharlen_tests)
set(_linux_engine ${THARLEN_LINUX_64_BUILD}/tharlen)

# Left out under the emulator, which rightly differs from a real ARM system
# here:
# - the table that cannot be had, for a 32-bit engine: qemu-arm reserves the
#   whole 4 GB of the guest's address space when it starts, so it cannot
#   start under an address-space limit; and given a smaller guest space
#   (QEMU_RESERVED_VA, as the 32-bit test asks) it aborts, since it keeps
#   the ARM vector page at the top of the 4 GB. (qemu-aarch64 starts under
#   the 64-bit test's limit, and the test runs.)
set(CROSS_BLACK_BOX_LEFT_OUT "")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND CROSS_BLACK_BOX_LEFT_OUT XboardSettings.ATableThatCannotBeHadKeepsTheOldOne)
endif()

if(NOT EXISTS ${_linux_tests} OR NOT EXISTS ${_linux_engine})
  message(WARNING "No Linux test program in ${THARLEN_LINUX_BUILD} (THARLEN_LINUX_BUILD) or no engine in "
                  "${THARLEN_LINUX_64_BUILD}: only the bench signature is tested. Build the Linux "
                  "engines there with their tests first (tools/test.sh does).")
else()
  AddBlackBoxTests("${_linux_runner};${_linux_tests}" "${CROSS_ENGINE_COMMAND}" "" "${CROSS_BLACK_BOX_LEFT_OUT}")

  # Bad input as a GUI or a careless user sends it: random command mixes,
  # bad arguments, long lines and raw bytes (where a char is unsigned, as
  # on ARM, and not signed, as on x86), and the line lists that once broke
  # the engine, through the Linux build's fuzzer.
  set(_linux_fuzz ${THARLEN_LINUX_BUILD}/tests/tharlen_fuzz)
  set(_fuzz_out ${CMAKE_CURRENT_BINARY_DIR}/fuzz-failures)
  add_test(NAME Fuzz.Protocol
           COMMAND ${_linux_runner} ${_linux_fuzz} --seed 1 --runs 20 --max-failures 10 --out ${_fuzz_out})
  set_tests_properties(Fuzz.Protocol PROPERTIES TIMEOUT 600 COST 60)
  file(GLOB FUZZ_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_cases/*.lines)
  set(_fuzz_tests Fuzz.Protocol)
  foreach(case ${FUZZ_CASES})
    get_filename_component(case_name ${case} NAME_WE)
    add_test(NAME Fuzz.Replay.${case_name} COMMAND ${_linux_runner} ${_linux_fuzz} --replay ${case} --out ${_fuzz_out})
    set_tests_properties(Fuzz.Replay.${case_name} PROPERTIES TIMEOUT 120)
    list(APPEND _fuzz_tests Fuzz.Replay.${case_name})
  endforeach()
  set_property(TEST ${_fuzz_tests} APPEND PROPERTY ENVIRONMENT "THARLEN_TEST_ENGINE=${CROSS_ENGINE_COMMAND}")

  add_test(NAME PerftAndEval.SameAsLinux
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/same_answers_test.sh ${_linux_engine}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tharlen>)
  set_tests_properties(PerftAndEval.SameAsLinux PROPERTIES TIMEOUT 300)
endif()

# ---- Real games ---------------------------------------------------------------------------
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME Match.WithPondering
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/match_leftovers_test.sh $<TARGET_FILE:tharlen> "${_emulator}"
                   --dir ${THARLEN_WORKDIR} --games 2 --tc 0:10 --ponder)
  set_tests_properties(Match.WithPondering PROPERTIES TIMEOUT 400 RESOURCE_LOCK xboard_match COST 100)
endif()
