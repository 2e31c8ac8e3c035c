# libpng and zlib compiled from their Debian source packages, for the builds that have no libpng
# of the target: the 32-bit ARM cross build's substitute game and tests, and the studio's
# WebAssembly module. So the one PNG decoder (codecs/png_decode.cpp) runs on libpng 1.6 there
# as on the host, where Debian's libpng-dev serves. The sources are fetched once into the build
# tree (scripts/fetch-debian-source, apt-get source) and kept there.
# Gives the target PNG::PNG, as find_package(PNG) would.
get_filename_component(_dialglyphs_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(DIALGLYPHS_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE PATH
    "Where Debian's source packages of libpng1.6 and zlib are fetched to")
set(_png_source "${DIALGLYPHS_DEBIAN_SOURCES}/libpng1.6")
set(_zlib_source "${DIALGLYPHS_DEBIAN_SOURCES}/zlib")
if(NOT EXISTS "${_png_source}/png.c" OR NOT EXISTS "${_zlib_source}/inflate.c")
  execute_process(COMMAND bash "${_dialglyphs_root}/scripts/fetch-debian-source" "${DIALGLYPHS_DEBIAN_SOURCES}"
                          libpng1.6 zlib
                  RESULT_VARIABLE _fetched)
  if(NOT _fetched EQUAL 0)
    message(FATAL_ERROR "libpng and zlib: their Debian sources could not be fetched into ${DIALGLYPHS_DEBIAN_SOURCES}")
  endif()
endif()

set(_png_files png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c
    pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM _png_files PREPEND "${_png_source}/")
set(_zlib_files adler32.c compress.c crc32.c deflate.c infback.c inffast.c inflate.c inftrees.c trees.c
    uncompr.c zutil.c)
list(TRANSFORM _zlib_files PREPEND "${_zlib_source}/")
configure_file("${_png_source}/scripts/pnglibconf.h.prebuilt" "${CMAKE_BINARY_DIR}/png-include/pnglibconf.h" COPYONLY)

add_library(png_from_source STATIC ${_png_files} ${_zlib_files})
target_include_directories(png_from_source SYSTEM PUBLIC
  "${_png_source}" "${_zlib_source}" "${CMAKE_BINARY_DIR}/png-include")
# No NEON code: the plug-in's ARM code model has none, and the C code is the same everywhere.
target_compile_definitions(png_from_source PRIVATE PNG_ARM_NEON_OPT=0 HAVE_UNISTD_H)
target_compile_options(png_from_source PRIVATE -w)
set_target_properties(png_from_source PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)
add_library(PNG::PNG ALIAS png_from_source)
