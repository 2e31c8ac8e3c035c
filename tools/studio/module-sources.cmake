# The sources that the studio's WebAssembly module links with the plug-in: the substitute loader
# and game with the one PNG decoder, the renderer, the preview's story and settings layout, the
# report and the personal package's INSTALL.txt; beneath them the web platform (sim/web) and the page's entry points (tools/studio/*.cpp),
# which only the emscripten build compiles. And the logo-pack maker's module.
get_filename_component(_studio_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(DIALGLYPHS_STUDIO_SUBSTITUTE_SOURCES
  sim/loader/sim_loader.cpp
  sim/session/session.cpp
  sim/game/game.cpp
  sim/game/images.cpp
  codecs/png_decode.cpp
  tools/report/report_text.cpp
  tools/report/setting_text.cpp
  tools/report/settings_report.cpp
  tools/report/key_suggestion.cpp
  tools/report/text_form.cpp
  tools/report/logo_report.cpp
  tools/report/strip_report.cpp
  tools/release/personal_package.cpp)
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
# The logo-pack maker, in a module of its own that the page loads once pictures are brought: the
# host's very sources of it (tools/pack/sources.cmake), with every decoder.
include("${_studio_root}/tools/pack/sources.cmake")
set(DIALGLYPHS_STUDIO_PACK_SOURCES ${DIALGLYPHS_PACK_SOURCES})
