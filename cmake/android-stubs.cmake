# Links libQX_Dialglyphs32.so as an Android library (cmake/android-armv7a.cmake): against stub
# libc.so, libdl.so and libm.so made from the list of bionic's API-24 exports, with the identity
# note of an API-24 library and the EABI helpers of the cross GCC's libgcc.a.
enable_language(ASM)

set(stubs "${CMAKE_BINARY_DIR}/bionic-stubs")
set(stub_files "")
foreach(library libc libdl libm)
  add_custom_command(OUTPUT "${stubs}/${library}.so"
    COMMAND bash "${DIALGLYPHS_ANDROID_DIR}/make-stubs" "${DIALGLYPHS_ANDROID_EXPORTS}" "${stubs}/${library}"
    COMMAND "${CMAKE_C_COMPILER}" --target=${DIALGLYPHS_ANDROID_TARGET} -c "${stubs}/${library}/${library}.S"
            -o "${stubs}/${library}/${library}.o"
    COMMAND "${CMAKE_C_COMPILER}" --target=${DIALGLYPHS_ANDROID_TARGET} -shared -nostdlib -fuse-ld=lld
            -Wl,-soname,${library}.so "-Wl,--version-script=${stubs}/${library}/${library}.map"
            -o "${stubs}/${library}.so" "${stubs}/${library}/${library}.o"
    DEPENDS "${DIALGLYPHS_ANDROID_DIR}/make-stubs" "${DIALGLYPHS_ANDROID_EXPORTS}"
    COMMENT "Stub ${library}.so from bionic's API-24 exports"
    VERBATIM)
  list(APPEND stub_files "${stubs}/${library}.so")
endforeach()
add_custom_target(bionic_stubs DEPENDS ${stub_files})

execute_process(COMMAND arm-linux-gnueabi-gcc -print-libgcc-file-name
  OUTPUT_VARIABLE DIALGLYPHS_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE libgcc_result)
if(NOT libgcc_result EQUAL 0 OR NOT EXISTS "${DIALGLYPHS_LIBGCC}")
  message(FATAL_ERROR "The Android build takes the EABI helpers from the cross GCC's libgcc.a: install g++-arm-linux-gnueabi")
endif()

target_sources(QX_Dialglyphs32 PRIVATE "${DIALGLYPHS_ANDROID_DIR}/android_ident.S")
add_dependencies(QX_Dialglyphs32 bionic_stubs)
set_property(TARGET QX_Dialglyphs32 APPEND PROPERTY LINK_DEPENDS ${stub_files})
# -ldl and -lm of the plug-in's own list find the stubs here; libc.so and libgcc.a come last.
# (A search option, not a link directory, which CMake would write into the library's run path.)
target_link_options(QX_Dialglyphs32 PRIVATE "-L${stubs}")
target_link_libraries(QX_Dialglyphs32 PRIVATE c "${DIALGLYPHS_LIBGCC}")
