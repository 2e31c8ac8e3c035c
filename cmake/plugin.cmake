# libQX_Dialglyphs32.so, the plug-in itself.
set(DIALGLYPHS_PLUGIN_SOURCES
  host/exports.cpp
  host/mod_info.cpp
  settings/settings.cpp
  startup/debug_log.cpp
  startup/startup.cpp
  display/station_table.cpp
  display/logo_textures.cpp
  display/station_tracking.cpp
  display/frame.cpp
  display/logo_strip.cpp
  display/strip_layout.cpp
  touch/touch.cpp
)
list(TRANSFORM DIALGLYPHS_PLUGIN_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/../")

# Flags every build of the plug-in's code shares (the library, and tests that link its sources).
set(DIALGLYPHS_PLUGIN_FLAGS
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffp-contract=off
  -fvisibility=hidden -fvisibility-inlines-hidden
  -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
)

add_library(QX_Dialglyphs32 SHARED ${DIALGLYPHS_PLUGIN_SOURCES})
target_include_directories(QX_Dialglyphs32 PRIVATE "${CMAKE_CURRENT_LIST_DIR}/..")
target_compile_options(QX_Dialglyphs32 PRIVATE ${DIALGLYPHS_PLUGIN_FLAGS})
# Not even the C++ library's headers: the Android build has none (ANDROID_STL=none), and every
# other build holds the library to the same.
target_compile_options(QX_Dialglyphs32 PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-nostdinc++>)
set_target_properties(QX_Dialglyphs32 PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
  # Linked by the C driver: the device has no C++ runtime for us.
  LINKER_LANGUAGE C
  LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/exports.map")
# Bound at load time (BIND_NOW), as Android's linker binds every library anyway.
target_link_options(QX_Dialglyphs32 PRIVATE
  "-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/exports.map"
  -static-libgcc -Wl,--as-needed -Wl,-z,now)
if(NOT DIALGLYPHS_SANITIZE)
  # Every symbol resolved at link time; sanitizer builds take their runtime from the executable.
  target_link_options(QX_Dialglyphs32 PRIVATE -Wl,-z,defs -Wl,-z,text)
endif()
target_link_libraries(QX_Dialglyphs32 PRIVATE ${CMAKE_DL_LIBS} m)

option(DIALGLYPHS_STRIP "Link the plug-in stripped: no symbol table or debug info, the exports stay" OFF)
if(DIALGLYPHS_STRIP)
  target_link_options(QX_Dialglyphs32 PRIVATE -s)
endif()

# The Android library without the NDK (cmake/android-armv7a.cmake) links against bionic's stubs.
if(DIALGLYPHS_ANDROID_EXPORTS)
  include("${CMAKE_CURRENT_LIST_DIR}/android-stubs.cmake")
endif()
