# ndk-build's application settings for libQX_Dialglyphs32.so (jni/Android.mk): the armeabi-v7a
# library alone, for Android 7.0 (API 24) and later, without a C++ runtime, a release build.
# The same as the CMake preset android-armeabi-v7a (CMakePresets.json).
APP_ABI := armeabi-v7a
APP_PLATFORM := android-24
APP_STL := none
APP_OPTIM := release
