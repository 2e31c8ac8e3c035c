# ndk-build description of libQX_Dialglyphs32.so, beside the CMake one (cmake/plugin.cmake):
# the same sources, compile flags, version script and libraries. From the project's root:
#
#   $ANDROID_NDK/ndk-build
#
# builds libs/armeabi-v7a/libQX_Dialglyphs32.so, stripped (obj/ keeps the unstripped one).
# scripts/check-build-descriptions keeps this file and cmake/plugin.cmake in step.
LOCAL_PATH := $(call my-dir)/..

include $(CLEAR_VARS)

LOCAL_MODULE := QX_Dialglyphs32

LOCAL_SRC_FILES := \
    host/exports.cpp \
    host/mod_info.cpp \
    settings/settings.cpp \
    startup/debug_log.cpp \
    startup/startup.cpp \
    display/station_table.cpp \
    display/logo_textures.cpp \
    display/station_tracking.cpp \
    display/frame.cpp \
    display/logo_strip.cpp \
    display/strip_layout.cpp \
    touch/touch.cpp

LOCAL_C_INCLUDES := $(LOCAL_PATH)

# Thumb-2 code (armeabi-v7a passes float arguments in core registers).
LOCAL_ARM_MODE := thumb

# No exceptions, no RTTI, hidden symbols but the loader's exports, single-precision arithmetic
# exactly as written (no fused multiply-add), and the warnings of every other build.
LOCAL_CFLAGS := \
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffp-contract=off \
    -fvisibility=hidden -fvisibility-inlines-hidden \
    -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion

# C++17 without even the C++ library's headers: there is no C++ runtime (APP_STL := none).
LOCAL_CPPFLAGS := -std=gnu++17 -nostdinc++

# What the loader sees of the library: the exports of the version script, nothing else;
# every symbol resolved at link time and bound at load time, and no text relocations.
LOCAL_LDFLAGS := \
    -Wl,--version-script=$(LOCAL_PATH)/cmake/exports.map \
    -Wl,--as-needed -Wl,-z,now -Wl,-z,defs -Wl,-z,text

# libc comes by itself; nothing but libdl and libm besides.
LOCAL_LDLIBS := -ldl -lm

include $(BUILD_SHARED_LIBRARY)
