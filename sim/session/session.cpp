/*
 * Sets up the substitute loader and game through their global setters, loads the plug-in, then
 * plays the game one frame per call at a clock the caller chooses.
 */
#include "session/session.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "loader/sim_loader.h"

void* SimStartPlugin(const SimPhone& phone, const SimScene* scene, const char* pluginPath, bool hud,
                     std::string* error) {
    SimLoaderSetConfigDirectory(phone.config.c_str());
    SimLoaderSetFilesDirectory(phone.files.c_str());
    if (scene) {
        SimGameSetScreen(scene->width, scene->height);
        SimGameSetStation(scene->station);
        SimGameSetNameMode(scene->nameMode);
        SimGameSetMp3Available(scene->mp3);
        SimGameSetClock(scene->clock);
    }
    // This moves the whole process and is not undone if the load fails; relative paths used
    // afterwards start from phone.game.
    if (chdir(phone.game.c_str()) != 0) {
        *error = phone.game + ": cannot enter: " + strerror(errno);
        return nullptr;
    }
    // Starts empty so the message below stays well formed even if nothing is written.
    char loadError[1024] = "";
    void* plugin = SimLoaderLoadMod(pluginPath, loadError, sizeof(loadError));
    if (!plugin) {
        *error = std::string("cannot load the plug-in: ") + loadError;
        return nullptr;
    }
    if (hud) SimGameInitialiseHud();
    return plugin;
}

void SimPlayMoment(uint32_t now, const std::function<void()>& before, const std::function<void()>& after) {
    SimGameSetClock(now);
    // Cleared ahead of before, so anything it causes to be recorded is still there for after.
    SimGameClearRecords();
    if (before) before();
    SimGameRunFrame();
    if (after) after();
}
