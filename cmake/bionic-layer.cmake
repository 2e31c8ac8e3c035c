# The 32-bit ARM suite runs the Android-linked library, the file that is shipped, not a glibc
# build of the plug-in: cmake/android-armv7a.cmake builds it in android/ of this build, and the
# emulated programs load it through the bionic layer, glibc libraries named libc.so, libdl.so
# and libm.so in bionic/ that export what it imports under bionic's names and versions
# (sim/android/bionic_layer). Sets DIALGLYPHS_TESTED_PLUGIN_FILE and _TARGET.
include(ExternalProject)
enable_language(ASM)

set(android_dir "${CMAKE_BINARY_DIR}/android")
set(android_plugin "${android_dir}/libQX_Dialglyphs32.so")
ExternalProject_Add(android_plugin
  SOURCE_DIR "${CMAKE_SOURCE_DIR}"
  BINARY_DIR "${android_dir}"
  CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/android-armv7a.cmake"
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS "${android_plugin}"
  USES_TERMINAL_BUILD ON)

set(layer_sources "${CMAKE_SOURCE_DIR}/sim/android/bionic_layer")
set(layer_dir "${CMAKE_BINARY_DIR}/bionic")
set(forwards "${layer_dir}/forwards")
add_custom_command(
  OUTPUT "${forwards}/libc-forwards.S" "${forwards}/libdl-forwards.S" "${forwards}/libm-forwards.S"
         "${forwards}/libc.map" "${forwards}/libdl.map" "${forwards}/libm.map"
  COMMAND bash "${layer_sources}/make-forwards" "${android_plugin}"
          "${CMAKE_SOURCE_DIR}/sim/android/bionic-api24-arm.tsv" "${layer_sources}/same-abi.tsv" "${forwards}"
  DEPENDS android_plugin "${android_plugin}" "${layer_sources}/make-forwards" "${layer_sources}/same-abi.tsv"
          "${CMAKE_SOURCE_DIR}/sim/android/bionic-api24-arm.tsv"
  COMMENT "The bionic layer's forwards for the Android library's imports"
  VERBATIM)

# One target writes the forwards, so that the three libraries never write them at once.
add_custom_target(bionic_forwards DEPENDS "${forwards}/libc-forwards.S")

foreach(library c dl m)
  add_library(bionic_${library} SHARED "${forwards}/lib${library}-forwards.S")
  add_dependencies(bionic_${library} bionic_forwards)
  set_target_properties(bionic_${library} PROPERTIES
    OUTPUT_NAME ${library}
    LINKER_LANGUAGE C
    LIBRARY_OUTPUT_DIRECTORY "${layer_dir}"
    LINK_DEPENDS "${forwards}/lib${library}.map")
  target_link_options(bionic_${library} PRIVATE "-Wl,--version-script=${forwards}/lib${library}.map" -Wl,-z,defs)
endforeach()
target_sources(bionic_dl PRIVATE "${layer_sources}/dlfcn.c")
target_link_libraries(bionic_m PRIVATE m)

add_custom_target(tested_plugin DEPENDS android_plugin bionic_c bionic_dl bionic_m)
set(DIALGLYPHS_TESTED_PLUGIN_FILE "${android_plugin}")
set(DIALGLYPHS_TESTED_PLUGIN_TARGET tested_plugin)

# Every emulated program finds the layer first (the plug-in's libc.so is not glibc's libc.so.6).
list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E "LD_LIBRARY_PATH=${layer_dir}")
