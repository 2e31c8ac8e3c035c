# The Android release library without the NDK: Debian's clang-14 and lld-14 build
# libQX_Dialglyphs32.so for armeabi-v7a, Android 7.0 (API 24) and later, as the NDK would:
# Thumb-2, VFPv3-D16 with float arguments in core registers (softfp), no C++ runtime.
#
#   cmake -S . -B build-android -DCMAKE_TOOLCHAIN_FILE=cmake/android-armv7a.cmake
#   cmake --build build-android
#
# Android's C library is represented by the headers in sim/android/include (the part of
# bionic's API the plug-in uses, with bionic's values) and by stub libc.so, libdl.so and libm.so
# that the build makes from the list of what those export at API 24
# (sim/android/bionic-api24-arm.tsv), so every import of the library carries bionic's version
# and a name bionic lacks fails the link (cmake/android-stubs.cmake). The EABI helpers (64-bit
# division) come from the cross GCC's libgcc.a. The plug-in alone is built, stripped.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)

set(DIALGLYPHS_ANDROID_TARGET armv7a-linux-androideabi24)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_ASM_COMPILER clang-14)
set(CMAKE_C_COMPILER_TARGET ${DIALGLYPHS_ANDROID_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${DIALGLYPHS_ANDROID_TARGET})
set(CMAKE_ASM_COMPILER_TARGET ${DIALGLYPHS_ANDROID_TARGET})

get_filename_component(DIALGLYPHS_ANDROID_DIR "${CMAKE_CURRENT_LIST_DIR}/../sim/android" ABSOLUTE)
set(DIALGLYPHS_ANDROID_EXPORTS "${DIALGLYPHS_ANDROID_DIR}/bionic-api24-arm.tsv")

# None of the host's headers or libraries: clang's Android driver would still add /usr/include.
set(DIALGLYPHS_ANDROID_CODE_MODEL "-march=armv7-a -mthumb -mfloat-abi=softfp -mfpu=vfpv3-d16")
set(DIALGLYPHS_ANDROID_FLAGS
  "${DIALGLYPHS_ANDROID_CODE_MODEL} --sysroot=${DIALGLYPHS_ANDROID_DIR} -nostdlibinc -isystem ${DIALGLYPHS_ANDROID_DIR}/include")
set(CMAKE_C_FLAGS_INIT "${DIALGLYPHS_ANDROID_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${DIALGLYPHS_ANDROID_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${DIALGLYPHS_ANDROID_FLAGS}")
# Every symbol resolved at link time and bound at load time, as Android's linker binds anyway.
set(CMAKE_SHARED_LINKER_FLAGS_INIT
  "-fuse-ld=lld -nostdlib -Wl,--no-undefined -Wl,-z,now -Wl,-z,relro -Wl,--hash-style=both -Wl,--build-id=sha1 -Wl,-z,noexecstack -Wno-unused-command-line-argument")
# Android's linker finds libraries by name alone: no run path.
set(CMAKE_SKIP_RPATH ON CACHE BOOL "" FORCE)

# There is no start file to link a test program with: the compiler checks build a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH "${DIALGLYPHS_ANDROID_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The release library alone, stripped (the tests' loader and game are glibc programs).
set(DIALGLYPHS_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(DIALGLYPHS_STRIP ON CACHE BOOL "" FORCE)
set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
