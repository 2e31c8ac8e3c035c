# The sources that the studio's WebAssembly module links with the plug-in: the substitute loader
# and game with the one PNG decoder, the renderer, the preview's story and settings layout and the
# report, and the logo-pack maker; beneath them the web platform (sim/web) and the page's entry
# points (tools/studio/*.cpp), which only the emscripten build compiles.
get_filename_component(_studio_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(DIALGLYPHS_STUDIO_SUBSTITUTE_SOURCES
  sim/loader/sim_loader.cpp
  sim/session/session.cpp
  sim/game/game.cpp
  sim/game/images.cpp
  sim/game/png_decode.cpp
  tools/report/report_text.cpp
  tools/report/setting_text.cpp
  tools/report/settings_report.cpp
  tools/report/logo_report.cpp
  tools/report/strip_report.cpp)
list(TRANSFORM DIALGLYPHS_STUDIO_SUBSTITUTE_SOURCES PREPEND "${_studio_root}/")
# What turns the game's draws into the preview's frames: the renderer and the preview's story and
# settings layout. The installed-game check (tools/release) builds them too, so that its still of
# the shipped library is drawn as the studio's is.
set(DIALGLYPHS_FRAME_SOURCES
  sim/render/renderer.cpp
  sim/render/kept_frame.cpp
  sim/render/text.cpp
  sim/render/image.cpp
  tools/preview/files.cpp
  tools/preview/timeline.cpp
  tools/preview/preview_settings.cpp
  tools/preview/story.cpp)
list(TRANSFORM DIALGLYPHS_FRAME_SOURCES PREPEND "${_studio_root}/")
list(APPEND DIALGLYPHS_STUDIO_SUBSTITUTE_SOURCES ${DIALGLYPHS_FRAME_SOURCES})
# The logo-pack maker as the studio links it: the project's PNG decoder and libpng's writer; JPEG
# and GIF pictures are decoded by the page.
set(DIALGLYPHS_STUDIO_PACK_SOURCES
  tools/pack/pack.cpp
  tools/pack/decode.cpp
  tools/pack/fit.cpp
  tools/pack/codecs_web.cpp
  tools/pack/encode_libpng.cpp)
list(TRANSFORM DIALGLYPHS_STUDIO_PACK_SOURCES PREPEND "${_studio_root}/")
