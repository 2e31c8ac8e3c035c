# The pack maker's sources with its decoders and encoder (codecs/), one list for every build of it: the host's library behind
# dialglyphs-pack and its tests (tools/CMakeLists.txt), and the studio's WebAssembly module of it
# (tools/studio/), which compiles the very same decoding against the same libraries built from
# their Debian sources. Each build links the libraries itself.
get_filename_component(_pack_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(DIALGLYPHS_PACK_SOURCES
  tools/pack/pack.cpp
  tools/pack/fit.cpp
  codecs/decode.cpp
  codecs/orientation.cpp
  codecs/colour.cpp
  codecs/codecs_host.cpp
  codecs/codec_webp.cpp
  codecs/encode_libpng.cpp)
list(TRANSFORM DIALGLYPHS_PACK_SOURCES PREPEND "${_pack_root}/")
