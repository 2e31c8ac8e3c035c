// One start of the plug-in in the substitute phone, and one moment of the game after it: the one
// place that the preview, the studio, the installed-package runner, the benchmarks and the
// tests' harness start and play the plug-in from.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "game/sim_game.h"

// The phone's folders: the loader's configuration folder (the settings file) and files folder
// (the debug log, the logos' second place), and the game's working folder, under which the game's
// own image reader finds texdb/<Folder>/ first.
struct SimPhone {
    std::string config, files, game;
};

// The game's side when the plug-in starts.
struct SimScene {
    int width = 1920, height = 1080;
    int station = 0;
    SimNameMode nameMode = kSimNameStation;
    bool mp3 = false;
    uint32_t clock = 0;
};

// Starts the game with the plug-in: the loader's folders set, the game's scene set (when scene is
// given; otherwise the game's side stays as it was set), the game's folder entered, the plug-in
// at pluginPath loaded as the loader loads it and, with hud, the game's HUD started, which loads
// the logos. Returns the plug-in's handle, or null with why in error ("DIR: cannot enter: ...",
// "cannot load the plug-in: ...").
void* SimStartPlugin(const SimPhone& phone, const SimScene* scene, const char* pluginPath, bool hud,
                     std::string* error);

// One moment of the game at game time now, as every tool plays it: the clock set, the records of
// the last moment cleared, before (what happens by now: a story's events, a picture made ready to
// draw in), the game's frame (its station button asked, its station-name routine run, the
// plug-in's strip drawn in it), after.
void SimPlayMoment(uint32_t now, const std::function<void()>& before, const std::function<void()>& after);
