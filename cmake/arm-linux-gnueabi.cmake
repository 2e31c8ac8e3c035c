# 32-bit ARM cross build with Debian's g++-arm-linux-gnueabi, in the code model of Android's
# armeabi-v7a: ARMv7-A, Thumb-2, VFPv3-D16, and float arguments in core registers (softfp).
# Everything is built for ARM: the plug-in, the substitute loader and game, and the tests, which
# ctest runs under qemu-arm.
#
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
#   cmake --build build-arm && (cd build-arm && ctest)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)

set(DIALGLYPHS_ARM_TRIPLE arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${DIALGLYPHS_ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${DIALGLYPHS_ARM_TRIPLE}-g++)

# Debian's cross toolchain keeps the target's C library, C++ runtime and dynamic linker here.
set(DIALGLYPHS_ARM_ROOT "/usr/${DIALGLYPHS_ARM_TRIPLE}" CACHE PATH "Root of the ARM target's libraries")

set(DIALGLYPHS_ARM_CODE_MODEL "-march=armv7-a -mthumb -mfloat-abi=softfp -mfpu=vfpv3-d16")
set(CMAKE_C_FLAGS_INIT "${DIALGLYPHS_ARM_CODE_MODEL}")
set(CMAKE_CXX_FLAGS_INIT "${DIALGLYPHS_ARM_CODE_MODEL}")

# Libraries and packages come from the target's root only, so that no host library (libpng,
# say) is taken for an ARM one; programs are the host's. Headers are looked for in the target's
# root first and then on the host, where header-only libraries such as stb live.
set(CMAKE_FIND_ROOT_PATH "${DIALGLYPHS_ARM_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# ctest runs every test executable through the user-mode emulator, which finds the target's
# dynamic linker and libraries under the same root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${DIALGLYPHS_ARM_ROOT}")
