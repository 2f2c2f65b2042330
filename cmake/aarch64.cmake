# Toolchain file: 64-bit ARM Linux (ARMv8-A: Raspberry Pi 3, 4 and 5 in
# 64-bit systems, Android devices, any arm64 Linux).
#   cmake -S . -B build/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ARM_TRIPLET aarch64-linux-gnu)
set(ARM_DEBIAN_ARCH arm64)
set(ARM_FLAGS "")
set(ARM_QEMU qemu-aarch64)
set(ARM_CPU "")
set(ARM_RELEASE aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/arm.cmake)
