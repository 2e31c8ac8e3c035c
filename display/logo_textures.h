// The stations' logos as game textures, loaded once when the game first initialises its HUD.
#pragma once

#include "display/station_table.h"
#include "host/game_interface.h"
#include "startup/hooks.h" // HookedHudInitialise

// One texture per StationTable row, null until loaded or when the logo failed. The address of
// an element serves as the game's sprite record, whose first word is its texture.
extern RwTexture* logoTextures[kStationCount];
extern bool texturesLoaded;

// One attempt to make a texture from one PNG file; null when any step fails.
RwTexture* LoadLogoTexture(const char* path);
