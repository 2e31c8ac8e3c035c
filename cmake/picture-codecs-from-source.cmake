# libjpeg-turbo, giflib, libwebp and lcms2 compiled from their Debian source packages, for the
# studio's WebAssembly module of the pack maker: so the pack maker's decoding (tools/pack/) runs
# there on the very libraries of the host build, where Debian's -dev packages serve. The sources
# are fetched once into the build tree (scripts/fetch-debian-source, apt-get source) and kept.
# Portable C only: no SIMD, no threads. libjpeg-turbo is configured as Debian configures its
# libjpeg62-turbo (the libjpeg 6.2 interface, arithmetic coding, the in-memory source), so that it
# decodes to the same pixels.
# Gives JPEG::JPEG and GIF::GIF, as find_package would, and WebP::webp and LCMS2::LCMS2.
get_filename_component(_dialglyphs_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT DIALGLYPHS_DEBIAN_SOURCES)
  set(DIALGLYPHS_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE PATH
      "Where Debian's source packages are fetched to")
endif()
set(_jpeg_source "${DIALGLYPHS_DEBIAN_SOURCES}/libjpeg-turbo")
set(_gif_source "${DIALGLYPHS_DEBIAN_SOURCES}/giflib")
set(_webp_source "${DIALGLYPHS_DEBIAN_SOURCES}/libwebp")
set(_lcms_source "${DIALGLYPHS_DEBIAN_SOURCES}/lcms2")
if(NOT EXISTS "${_jpeg_source}/jdapimin.c" OR NOT EXISTS "${_gif_source}/dgif_lib.c" OR
   NOT EXISTS "${_webp_source}/src/dec/webp_dec.c" OR NOT EXISTS "${_lcms_source}/src/cmsxform.c")
  execute_process(COMMAND bash "${_dialglyphs_root}/scripts/fetch-debian-source" "${DIALGLYPHS_DEBIAN_SOURCES}"
                          libjpeg-turbo giflib libwebp lcms2
                  RESULT_VARIABLE _fetched)
  if(NOT _fetched EQUAL 0)
    message(FATAL_ERROR "libjpeg-turbo, giflib, libwebp and lcms2: their Debian sources could not be fetched into "
                        "${DIALGLYPHS_DEBIAN_SOURCES}")
  endif()
endif()

# ---- libjpeg-turbo: its own list of the library's sources, and its configuration headers made
# from their templates with the values of Debian's build (but for SIMD).
file(READ "${_jpeg_source}/CMakeLists.txt" _jpeg_cmake)
string(REGEX MATCH "set\\(JPEG_SOURCES ([^)]*)\\)" _jpeg_list "${_jpeg_cmake}")
string(REGEX REPLACE "[ \t\r\n]+" ";" _jpeg_files "${CMAKE_MATCH_1}")
list(FILTER _jpeg_files INCLUDE REGEX "\\.c$")
list(APPEND _jpeg_files jaricom.c jcarith.c jdarith.c jsimd_none.c)
list(REMOVE_DUPLICATES _jpeg_files)
string(REGEX MATCH "set\\(VERSION ([0-9.]+)\\)" _jpeg_version "${_jpeg_cmake}")
set(VERSION "${CMAKE_MATCH_1}")
string(REGEX MATCH "set\\(COPYRIGHT_YEAR \"([^\"]+)\"\\)" _jpeg_year "${_jpeg_cmake}")
set(COPYRIGHT_YEAR "${CMAKE_MATCH_1}")
string(REPLACE "." ";" _jpeg_parts "${VERSION}")
list(GET _jpeg_parts 0 _major)
list(GET _jpeg_parts 1 _minor)
list(GET _jpeg_parts 2 _revision)
math(EXPR LIBJPEG_TURBO_VERSION_NUMBER "${_major} * 1000000 + ${_minor} * 1000 + ${_revision}")
set(JPEG_LIB_VERSION 62)
set(C_ARITH_CODING_SUPPORTED 1)
set(D_ARITH_CODING_SUPPORTED 1)
set(MEM_SRCDST_SUPPORTED 1)
set(WITH_SIMD 0)
set(BITS_IN_JSAMPLE 8)
set(RIGHT_SHIFT_IS_UNSIGNED 0)
set(BUILD "debian-source")
set(INLINE "__inline__ __attribute__((always_inline))")
set(THREAD_LOCAL "")
set(SIZE_T 4)
set(HAVE_BUILTIN_CTZL 1)
set(HAVE_INTRIN_H 0)
set(_jpeg_include "${CMAKE_BINARY_DIR}/jpeg-include")
set(_project "${CMAKE_PROJECT_NAME}")
set(CMAKE_PROJECT_NAME libjpeg-turbo) # the package's name in jconfigint.h
configure_file("${_jpeg_source}/jconfig.h.in" "${_jpeg_include}/jconfig.h")
configure_file("${_jpeg_source}/jconfigint.h.in" "${_jpeg_include}/jconfigint.h")
configure_file("${_jpeg_source}/jversion.h.in" "${_jpeg_include}/jversion.h")
set(CMAKE_PROJECT_NAME "${_project}")
list(TRANSFORM _jpeg_files PREPEND "${_jpeg_source}/")
add_library(jpeg_from_source STATIC ${_jpeg_files})
target_include_directories(jpeg_from_source SYSTEM PUBLIC "${_jpeg_source}" "${_jpeg_include}")
add_library(JPEG::JPEG ALIAS jpeg_from_source)

# ---- giflib: the library's own files, as its Makefile lists them.
set(_gif_files dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c openbsd-reallocarray.c quantize.c)
list(TRANSFORM _gif_files PREPEND "${_gif_source}/")
add_library(gif_from_source STATIC ${_gif_files})
target_include_directories(gif_from_source SYSTEM PUBLIC "${_gif_source}")
add_library(GIF::GIF ALIAS gif_from_source)

# ---- libwebp: the decoder and the demuxer (for animations), with the shared dsp and utils.
file(GLOB _webp_files "${_webp_source}/src/dec/*.c" "${_webp_source}/src/demux/*.c" "${_webp_source}/src/dsp/*.c"
     "${_webp_source}/src/utils/*.c" "${_webp_source}/sharpyuv/*.c")
add_library(webp_from_source STATIC ${_webp_files})
target_include_directories(webp_from_source SYSTEM PUBLIC "${_webp_source}/src" PRIVATE "${_webp_source}")
add_library(WebP::webp ALIAS webp_from_source)

# ---- lcms2.
file(GLOB _lcms_files "${_lcms_source}/src/*.c")
add_library(lcms2_from_source STATIC ${_lcms_files})
target_include_directories(lcms2_from_source SYSTEM PUBLIC "${_lcms_source}/include" PRIVATE "${_lcms_source}/src")
add_library(LCMS2::LCMS2 ALIAS lcms2_from_source)

foreach(_library jpeg_from_source gif_from_source webp_from_source lcms2_from_source)
  target_compile_options(${_library} PRIVATE -w -O2)
  set_target_properties(${_library} PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)
endforeach()
