# What the two MinGW-w64 toolchain files share; they set MINGW_TRIPLET and
# include this. Debian's -posix compilers, not the -win32 ones: in GCC 12
# only the former have std::thread (through winpthread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW tree only, never from the
# Linux system's; programs (gzip, groff, ...) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with nothing beside it: libgcc, libstdc++ and winpthread are
# linked in, so that the program needs only the DLLs every Windows has
# (KERNEL32, msvcrt).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
