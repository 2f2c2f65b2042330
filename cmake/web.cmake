# The engine for web pages: WebAssembly, built with Debian's emscripten.
# Included from the top-level CMakeLists.txt when emcmake's toolchain names
# Emscripten as the system:
#
#   NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/wasm && cmake --build build/wasm
#
# (tools/web.sh does that). Two engines from the same source, each a classic
# Web Worker script with its .wasm beside it (the book and the settings are
# inside, 17 kB), and each a console engine under node as well:
#
#   tharlen-worker.js     one thread, for any static host
#   tharlen-mt-worker.js  threads on shared memory, for a page that is
#                         cross-origin isolated (COOP and COEP headers);
#                         also tharlen-mt-worker.worker.js, its threads
#
# No tablebases: there is no build of the probing library for WebAssembly.

if(THARLEN_32BIT OR THARLEN_SANITIZE OR THARLEN_TSAN)
  message(FATAL_ERROR "The WebAssembly build has no 32-bit or sanitizer variants.")
endif()

file(GLOB THARLEN_WEB_SOURCES CONFIGURE_DEPENDS
  engine/*.cpp engine/xboard/*.cpp engine/uci/*.cpp position/*.cpp search/*.cpp eval/*.cpp book/*.cpp)
list(APPEND THARLEN_WEB_SOURCES platform/posix.cpp platform/web.cpp tablebases/no_library.cpp)
list(REMOVE_ITEM THARLEN_WEB_SOURCES ${CMAKE_SOURCE_DIR}/engine/main.cpp)

# The engine's code twice: without threads, and with them (-pthread).
# Both clear the table with memory.fill (bulk memory, which threads need
# anyway), not a loop.
foreach(_kind st mt)
  add_library(tharlen_web_${_kind} OBJECT ${THARLEN_WEB_SOURCES})
  target_include_directories(tharlen_web_${_kind} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(tharlen_web_${_kind} PUBLIC THARLEN_NO_TABLEBASES)
  target_compile_options(tharlen_web_${_kind} PUBLIC -mbulk-memory)
endforeach()
target_compile_options(tharlen_web_mt PUBLIC -pthread)

# Both: the memory grows with the table (up to 2 GB); the page's side of
# the engine (platform/web.js) goes in front of emscripten's script; node's
# file system for the engine under node.
set(THARLEN_WEB_LINK -O3 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=worker,node
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -lnodefs.js --pre-js ${CMAKE_SOURCE_DIR}/platform/web.js)

# ---- The book, compiled by the book compiler under node ---------------------------
set(THARLEN_WORKDIR ${CMAKE_BINARY_DIR}/workdir)
add_executable(tharlen-bookc tools/bookc.cpp $<TARGET_OBJECTS:tharlen_web_st>)
target_include_directories(tharlen-bookc PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(tharlen-bookc PRIVATE -O1 -sASYNCIFY -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node
                    -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
set(THARLEN_WEB_FILES ${THARLEN_WORKDIR}/random1.bin ${THARLEN_WORKDIR}/random2.bin
    ${THARLEN_WORKDIR}/mainbook.bin ${THARLEN_WORKDIR}/tourbook.bin)
add_custom_command(
  OUTPUT ${THARLEN_WEB_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${THARLEN_WORKDIR}
  COMMAND node $<TARGET_FILE:tharlen-bookc> ${THARLEN_WORKDIR} ${CMAKE_SOURCE_DIR}/book/repertoire.txt
  DEPENDS tharlen-bookc ${CMAKE_SOURCE_DIR}/book/repertoire.txt
  COMMENT "Compiling the opening book into ${THARLEN_WORKDIR}"
  VERBATIM)
# The engine's settings in a page: a table a phone can give.
configure_file(tools/web/Tharlen.ini ${THARLEN_WORKDIR}/Tharlen.ini COPYONLY)
list(APPEND THARLEN_WEB_FILES ${THARLEN_WORKDIR}/Tharlen.ini)
add_custom_target(tharlen-web-files DEPENDS ${THARLEN_WEB_FILES})
set(THARLEN_WEB_EMBED "")
foreach(_file ${THARLEN_WEB_FILES})
  get_filename_component(_name ${_file} NAME)
  list(APPEND THARLEN_WEB_EMBED "SHELL:--embed-file ${_file}@/tharlen/${_name}")
endforeach()

# ---- The engines -------------------------------------------------------------------------
# Without threads, the engine's thread hands the page its turn from inside
# its waits and its input poll: ASYNCIFY unwinds and rewinds the stack
# there, the search's as well. No call through a pointer lies on the way
# from main to those (the engine has no tables of functions), so only the
# functions on direct ways are rewritten for it: a smaller and faster
# engine.
add_executable(tharlen-worker engine/main.cpp $<TARGET_OBJECTS:tharlen_web_st>)
target_link_options(tharlen-worker PRIVATE ${THARLEN_WEB_LINK} ${THARLEN_WEB_EMBED}
                    -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576 -sASYNCIFY_IGNORE_INDIRECT=1)
# With threads, the engine's main loop runs on a thread of its own
# (PROXY_TO_PTHREAD), so that the worker's own stays free for the page's
# messages; the console's reader is the second thread.
add_executable(tharlen-mt-worker engine/main.cpp $<TARGET_OBJECTS:tharlen_web_mt>)
target_compile_options(tharlen-mt-worker PRIVATE -pthread)
target_link_options(tharlen-mt-worker PRIVATE ${THARLEN_WEB_LINK} ${THARLEN_WEB_EMBED} -pthread
                    -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=2 -sPTHREAD_POOL_SIZE_STRICT=0
                    -Wno-pthreads-mem-growth)
foreach(_engine tharlen-worker tharlen-mt-worker)
  target_include_directories(${_engine} PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(${_engine} tharlen-web-files)
  set_target_properties(${_engine} PROPERTIES LINK_DEPENDS "${THARLEN_WEB_FILES};${CMAKE_SOURCE_DIR}/platform/web.js")
endforeach()

# ---- Tests ----------------------------------------------------------------------------
# Under node, against the Linux build's test program: tests/web_tests.cmake.
include(CTest)
if(BUILD_TESTING)
  include(${CMAKE_SOURCE_DIR}/tests/web_tests.cmake)
endif()
