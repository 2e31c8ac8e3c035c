// dialglyphs-run-installed: one start of the game with the plug-in installed, in the substitute
// loader and game. The plug-in is loaded from the given file with the given folders as the
// loader's configuration and files folders and the game's own folder as the working directory,
// exactly as a phone would start it; then the HUD is initialised (the logos load) and the game
// shows the name of its first station for a second. It prints what a player would want to know:
//
//   mod <id> <version>      the plug-in's identity record
//   hooks <n>               how many game routines it hooked (0: it draws nothing)
//   drawn <file> ...        the logo files of the textures drawn in the last frame
//
// Everything else (the settings file it reads or creates, its debug log) it leaves in the
// folders, for the caller to look at. With an empty configuration folder the plug-in writes its
// default settings file there, which is how the release package gets its copy.
//
//   dialglyphs-run-installed --plugin FILE --config DIR --files DIR --game DIR
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "game/sim_game.h"
#include "loader/sim_loader.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: dialglyphs-run-installed --plugin FILE --config DIR --files DIR --game DIR\n");
    return 2;
}

// The identity record's text fields, as the loader reads them: id at byte 0, version at byte 96.
const char* RecordText(const void* record, size_t offset) { return (const char*)record + offset; }

} // namespace

int main(int argc, char** argv) {
    std::string plugin, config, files, game;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (option == "--plugin") plugin = value;
        else if (option == "--config") config = value;
        else if (option == "--files") files = value;
        else if (option == "--game") game = value;
        else return Usage();
    }
    if (plugin.empty() || config.empty() || files.empty() || game.empty()) return Usage();

    // The loader hands out absolute folders; the game's folder becomes the working directory.
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd))) {
        perror("dialglyphs-run-installed: getcwd");
        return 1;
    }
    auto absolute = [&](const std::string& path) { return path[0] == '/' ? path : std::string(cwd) + "/" + path; };
    plugin = absolute(plugin);
    SimLoaderSetConfigDirectory(absolute(config).c_str());
    SimLoaderSetFilesDirectory(absolute(files).c_str());
    if (chdir(game.c_str()) != 0) {
        fprintf(stderr, "dialglyphs-run-installed: %s: cannot enter: %s\n", game.c_str(), strerror(errno));
        return 1;
    }

    SimGameSetScreen(1920, 1080);
    SimGameSetStation(0);
    SimGameSetClock(0);
    char error[1024] = "";
    void* mod = SimLoaderLoadMod(plugin.c_str(), error, sizeof(error));
    if (!mod) {
        fprintf(stderr, "dialglyphs-run-installed: cannot load the plug-in: %s\n", error);
        return 1;
    }
    typedef void* (*GetModInfoFn)();
    const void* record = ((GetModInfoFn)dlsym(mod, "__GetModInfo"))();
    printf("mod %s %s\n", RecordText(record, 0), RecordText(record, 96));
    printf("hooks %d\n", SimLoaderCountCalls(kSimInstallHook));

    SimGameInitialiseHud();
    for (uint32_t t = 0; t <= 1000; t += 50) {
        SimGameClearRecords();
        SimGameSetClock(t);
        SimGameDisplayRadioStationName();
    }
    printf("drawn");
    for (int i = 0; i < SimGameDrawCount(); ++i) {
        const SimDraw& draw = SimGameDraws()[i];
        printf(" %s", draw.texture && draw.texture->raster ? draw.texture->raster->source : "?");
    }
    printf("\n");
    return 0;
}
