# What the ARM Linux toolchain files share; they set ARM_TRIPLET (Debian's
# name of the target's cross tree in /usr), ARM_DEBIAN_ARCH, ARM_FLAGS and
# ARM_QEMU and ARM_CPU (the emulator and the CPU it emulates, empty for its
# default) and ARM_RELEASE (the name of the release archive), and include
# this.
#
# Debian's g++ cross compilers conflict with g++-multilib, which the 32-bit
# build needs, so clang compiles for the target, with the C and C++
# libraries of Debian's *-cross packages and the target's binutils.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ARM_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${ARM_TRIPLET})
set(CMAKE_C_FLAGS_INIT "${ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ARM_FLAGS}")
set(CMAKE_AR ${ARM_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ARM_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${ARM_TRIPLET}-objcopy CACHE FILEPATH "")
set(CMAKE_STRIP ${ARM_TRIPLET}-strip CACHE FILEPATH "")

# Headers and libraries of the target only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ARM_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One program that needs nothing of the system it runs on: a Pi's Linux of
# any release, or an Android device, which has no glibc at all.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The build machine runs the target's programs (the book compiler, the
# logo's generator, the engine in the tests) under Debian's qemu-user.
if(ARM_CPU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARM_QEMU} -cpu ${ARM_CPU})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARM_QEMU})
endif()

# Zlib and the Gaviota probing library: Debian's packages for the target's
# architecture, unpacked by tools/setup.sh --arm (cmake/linux_cross.cmake).
set(THARLEN_CROSS_LIBRARIES ${CMAKE_CURRENT_LIST_DIR}/../.deps/debian-${ARM_DEBIAN_ARCH}/usr)
get_filename_component(THARLEN_CROSS_LIBRARIES ${THARLEN_CROSS_LIBRARIES} ABSOLUTE)
set(THARLEN_CROSS_MULTIARCH ${ARM_TRIPLET})
