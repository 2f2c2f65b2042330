# Toolchain file: 32-bit ARM Linux, ARMv7-A with hard float as Debian's armhf
# (VFPv3-D16, no NEON required): Raspberry Pi 2 and later in 32-bit systems,
# older Android devices.
#   cmake -S . -B build/armv7 -DCMAKE_TOOLCHAIN_FILE=cmake/armv7.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(ARM_TRIPLET arm-linux-gnueabihf)
set(ARM_DEBIAN_ARCH armhf)
set(ARM_FLAGS "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")
set(ARM_QEMU qemu-arm)
set(ARM_CPU "")
set(ARM_RELEASE armv7)
include(${CMAKE_CURRENT_LIST_DIR}/arm.cmake)
