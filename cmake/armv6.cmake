# Toolchain file: 32-bit ARM Linux for the ARM1176 (ARMv6 with VFP):
# Raspberry Pi 1 and Zero, which Debian's armhf (ARMv7) does not serve. It
# links Debian's armel libraries (ARMv5TE, soft-float calling convention)
# and does its own floating point on the VFP unit.
#   cmake -S . -B build/armv6 -DCMAKE_TOOLCHAIN_FILE=cmake/armv6.cmake
set(CMAKE_SYSTEM_PROCESSOR armv6l)
set(ARM_TRIPLET arm-linux-gnueabi)
set(ARM_DEBIAN_ARCH armel)
set(ARM_FLAGS "-mcpu=arm1176jzf-s -mfpu=vfp -mfloat-abi=softfp -marm")
set(ARM_QEMU qemu-arm)
set(ARM_CPU arm1176)
set(ARM_RELEASE armv6)
include(${CMAKE_CURRENT_LIST_DIR}/arm.cmake)
