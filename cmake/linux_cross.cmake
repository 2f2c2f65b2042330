# A Linux build for another processor (cmake/aarch64.cmake, cmake/armv7.cmake,
# cmake/armv6.cmake): one static program, run on the build machine under the
# emulator the toolchain file names. Included from the top-level
# CMakeLists.txt in place of the native build's search for its libraries:
#
#   cmake -S . -B build/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64.cmake
#
# tools/arm.sh builds the ARM engines this way and packs their archives.

if(THARLEN_32BIT OR THARLEN_SANITIZE OR THARLEN_TSAN)
  message(FATAL_ERROR "A cross build takes its architecture from the toolchain file and has no "
                      "sanitizer builds.")
endif()
if(NOT THARLEN_CROSS_LIBRARIES OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The toolchain file names no THARLEN_CROSS_LIBRARIES or no "
                      "CMAKE_CROSSCOMPILING_EMULATOR")
endif()

# Debian's packages of the target's architecture, unpacked into .deps: the
# probing library and zlib, linked statically; the notices of both.
set(GAVIOTA_ROOT ${THARLEN_CROSS_LIBRARIES})
set(_zlib ${THARLEN_CROSS_LIBRARIES}/lib/${THARLEN_CROSS_MULTIARCH}/libz.a)
foreach(_file ${GAVIOTA_ROOT}/lib/libgaviotatb.a ${GAVIOTA_ROOT}/include/gtb-probe.h ${_zlib}
              ${THARLEN_CROSS_LIBRARIES}/include/zlib.h)
  if(NOT EXISTS ${_file})
    message(FATAL_ERROR "${_file} is missing: run bash tools/setup.sh --arm")
  endif()
endforeach()
set(GAVIOTA_LIBRARY ${GAVIOTA_ROOT}/lib/libgaviotatb.a CACHE FILEPATH "" FORCE)
set(GAVIOTA_INCLUDE ${GAVIOTA_ROOT}/include CACHE PATH "" FORCE)
set(THARLEN_ZLIB ${_zlib})
include_directories(SYSTEM ${THARLEN_CROSS_LIBRARIES}/include)

# The book compiler, the logo's generator and the tests run the target's
# programs this way.
set(THARLEN_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
