# The Windows build: cross-compiled on Debian with MinGW-w64 and run under
# Wine. Included from the top-level CMakeLists.txt when the toolchain file
# (cmake/mingw64.cmake or cmake/mingw32.cmake) names Windows as the system,
# before the Linux build looks for its libraries, so that it finds these:
#
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake
#
# tools/windows.sh builds both engines this way and packs the release zip.

if(THARLEN_32BIT OR THARLEN_SANITIZE OR THARLEN_TSAN)
  message(FATAL_ERROR "The Windows build takes its architecture from the toolchain file "
                      "(cmake/mingw32.cmake for 32 bits) and has no sanitizer builds.")
endif()

# ---- Libraries -------------------------------------------------------------------
# The probing library and zlib, built for this architecture from Debian's source packages by tools/windows_deps.sh;
# all linked statically.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(THARLEN_WINDOWS_DEPS ${CMAKE_SOURCE_DIR}/.deps/mingw64)
else()
  set(THARLEN_WINDOWS_DEPS ${CMAKE_SOURCE_DIR}/.deps/mingw32)
endif()
foreach(_file lib/libgaviotatb.a lib/libz.a include/gtb-probe.h include/zlib.h)
  if(NOT EXISTS ${THARLEN_WINDOWS_DEPS}/${_file})
    message(FATAL_ERROR "${THARLEN_WINDOWS_DEPS}/${_file} is missing: run bash tools/windows_deps.sh")
  endif()
endforeach()
# Found already, the Linux build's searches for them take these as they are.
set(GAVIOTA_LIBRARY ${THARLEN_WINDOWS_DEPS}/lib/libgaviotatb.a CACHE FILEPATH "" FORCE)
set(GAVIOTA_INCLUDE ${THARLEN_WINDOWS_DEPS}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${THARLEN_WINDOWS_DEPS}/lib/libz.a CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR ${THARLEN_WINDOWS_DEPS}/include CACHE PATH "" FORCE)

# ---- Linking ----------------------------------------------------------------------
# The same sources link the same programs: no time stamp in their headers,
# so that the release zip is the same from build to build.
add_link_options(-Wl,--no-insert-timestamp)
# The 32-bit engine takes a table of 1024 MB: a program marked
# large-address-aware gets 4 GB of address space on 64-bit Windows instead
# of 2 (a table of 2048 MB in one piece still cannot be had there: the
# system's DLLs lie within those 4 GB).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_link_options(-Wl,--large-address-aware)
endif()

# ---- Running Windows programs on the build machine -----------------------------------
# Wine in a prefix of the build's own (tools/wine-run): the book compiler
# and the logo's generator run through it while building, and CTest runs the
# test programs through it (a test's command must name the target, not its
# file, for CMake to put the emulator in front).
set(THARLEN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH
    "Wine prefix the build runs its Windows programs in (made on first use)")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${THARLEN_WINEPREFIX})

# ---- Tests ------------------------------------------------------------------------------
# Off unless asked for (-DBUILD_TESTING=ON, tools/windows.sh --tests): the
# release needs none of them. tests/windows_tests.cmake says which run.
set(BUILD_TESTING OFF CACHE BOOL "Build the tests")
