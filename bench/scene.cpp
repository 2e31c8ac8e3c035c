/*
 * Loads one library into the substitute game from a temporary directory tree, then drives it by
 * moving a manual clock, switching the station or the printed name, and running frames.
 * StartPlugin must succeed before anything else is called, since the other helpers act on the
 * library it loaded. The state functions build on one another: each passes through the reset with
 * no station, so what ran before leaves no slide or fade behind. The last part reads the library's
 * own ELF file to reach symbols that dlsym cannot see.
 */
#include "bench/scene.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/sim_game.h"
#include "display/station_table.h"
#include "loader/sim_loader.h"
#include "session/session.h"
#include "settings/settings_table.h" // SETTINGS_FILE_NAME

namespace {

char rootDirectory[512] = "";
uint32_t sceneClock = 0;
CPad pad = {0};
void* pluginHandle = nullptr;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// FTW_DEPTH visits a directory's contents before the directory itself, which remove() needs
// because it cannot delete a full one. FTW_PHYS keeps the walk from following symbolic links out
// of the tree.
void RemoveTree() {
    if (rootDirectory[0]) nftw(rootDirectory, RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
}

bool MakeDirectory(char* out, size_t size, const char* name) {
    snprintf(out, size, "%s/%s", rootDirectory, name);
    return mkdir(out, 0755) == 0;
}

// Sets both copies of the time together, so that Advance always adds to the time the game sees.
void SetClock(uint32_t t) {
    sceneClock = t;
    SimGameSetClock(t);
}

// Points of the default layout on 1920 x 1080: the centre logo spans x 868.2-1051.8, the strip
// 526.7-1393.3, the touch band y -2.2-218.2.
void PointOf(ScenePoint where, int* x, int* y) {
    // Indexed by ScenePoint, so the order must match the enum. For example, kLeftOfCentre gives
    // (700, 100), between the strip's left edge at 526.7 and the logo's at 868.2.
    static const int xs[] = {960, 700, 1200, 100};
    static const int ys[] = {100, 100, 100, 900};
    *x = xs[where];
    *y = ys[where];
}

} // namespace

const char* const kPluginLibrary = DIALGLYPHS_PLUGIN_PATH;
const char* const kPlainLibrary = DIALGLYPHS_PLAIN_PATH;
const char* const kAndroidLibrary = DIALGLYPHS_ANDROID_PATH;

bool StartPlugin(const char* settingsText, bool mp3, const char* library) {
    const char* tmp = getenv("TMPDIR");
    snprintf(rootDirectory, sizeof(rootDirectory), "%s/dialglyphs-bench-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(rootDirectory)) {
        perror("mkdtemp");
        rootDirectory[0] = 0;
        return false;
    }
    // Registered as soon as the tree exists, so the failure returns below leave nothing behind
    // either.
    atexit(RemoveTree);
    char config[600], files[600], game[600];
    if (!MakeDirectory(config, sizeof(config), "config") || !MakeDirectory(files, sizeof(files), "files") ||
        !MakeDirectory(game, sizeof(game), "game")) {
        perror("mkdir");
        return false;
    }
    if (settingsText) {
        char path[700];
        snprintf(path, sizeof(path), "%s/" SETTINGS_FILE_NAME, config);
        FILE* file = fopen(path, "w");
        // fclose is part of the test because buffered text may only fail to reach the disk there;
        // it also completes the file before the plug-in reads it.
        if (!file || fputs(settingsText, file) < 0 || fclose(file) != 0) {
            perror(path);
            return false;
        }
    }
    SimGameSetReadyMadeImages(true);
    SetClock(1000);
    SimScene scene;
    scene.mp3 = mp3;
    scene.clock = SceneClock();
    std::string error;
    pluginHandle = SimStartPlugin({config, files, game}, &scene, library, true, &error);
    if (!pluginHandle) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // Compares with the whole station table, not the ring: all textures are expected even when mp3
    // is false and the ring is one station shorter.
    if (SimGameImageStats().texturesMade != kStationCount) {
        fprintf(stderr, "the plug-in made %d logo textures, not %d\n", SimGameImageStats().texturesMade, kStationCount);
        return false;
    }
    return true;
}

uint32_t SceneClock() { return sceneClock; }
void Advance(uint32_t milliseconds) { SetClock(sceneClock + milliseconds); }

void Frame() {
    // Clearing first makes the draw count afterwards that of this frame alone.
    SimGameClearRecords();
    SimGameDisplayRadioStationName();
}

void PrintName(bool on) { SimGameSetNameMode(on ? kSimNameStation : kSimNameSilent); }

void GoToNoStation() {
    PrintName(false);
    Advance(100000); // far beyond the 300 ms grace and any fade-out
    Frame();         // the reset
    // The frame that resets can return before the strip's layout is computed, so a second one
    // publishes the touch geometry.
    Advance(16);
    Frame();
}

void GoToRest() {
    // Starting from no station makes station 0 appear in place; coming from another station still
    // on show would start a slide.
    GoToNoStation();
    SimGameSetStation(0);
    PrintName(true);
    Advance(16);
    Frame(); // the first station: its show starts now
    Advance(1000);
    Frame();
}

void GoToMidSlide() {
    GoToRest();
    SimGameSetStation(1);
    Advance(16);
    Frame(); // the change: a one-step slide forward starts
    // With the default 250 ms, half the time is left, and the squared easing puts the strip 0.5 *
    // 0.5 = 0.25 of a step from its resting place.
    Advance(125);
    Frame();
}

void GoToNameFading() {
    GoToRest();
    PrintName(false);
    // The first 300 ms are grace, so 250 ms of the 500 ms fade have passed: 1 - 250/500 = 0.5.
    Advance(550);
    Frame();
}

void Touch(int type, int pointer, ScenePoint where) {
    int x, y;
    PointOf(where, &x, &y);
    SimGameTouch(type, pointer, x, y);
}

void Tap(ScenePoint where) {
    Touch(kTouchDown, 0, where);
    Touch(kTouchUp, 0, where);
}

bool AskStationButton() { return pad.ChangeStationJustDown(); }

void DrainQueuedSteps() {
    // A queued step is answered without the game's own routine, so its call count moves only once
    // the queue is empty. With three steps queued, the fourth question ends the loop.
    int before = SimGameStationButtonBodyCount();
    while (SimGameStationButtonBodyCount() == before) AskStationButton();
}

// ---- The plug-in's hidden symbols -----------------------------------------------------------------

void* PluginSymbol(const char* name) {
    // The full symbol table is not part of what the loader maps, so the file is read again from
    // the path in the link map.
    struct link_map* map = nullptr;
    if (!pluginHandle || dlinfo(pluginHandle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
    int fd = open(map->l_name, O_RDONLY);
    if (fd < 0) return nullptr;
    struct stat info;
    void* found = nullptr;
    char* image = nullptr;
    if (fstat(fd, &info) == 0 && (image = (char*)malloc((size_t)info.st_size)) != nullptr &&
        read(fd, image, (size_t)info.st_size) == info.st_size) {
        const ElfW(Ehdr)* header = (const ElfW(Ehdr)*)image;
        const ElfW(Shdr)* sections = (const ElfW(Shdr)*)(image + header->e_shoff);
        for (int s = 0; s < header->e_shnum && !found; ++s) {
            if (sections[s].sh_type != SHT_SYMTAB) continue;
            const ElfW(Sym)* symbols = (const ElfW(Sym)*)(image + sections[s].sh_offset);
            const char* names = image + sections[sections[s].sh_link].sh_offset;
            size_t count = sections[s].sh_size / sizeof(ElfW(Sym));
            for (size_t i = 0; i < count; ++i) {
                // The name must be the exact symbol, mangled for a C++ function. Undefined entries
                // are skipped because they have no address in this library.
                if (symbols[i].st_shndx != SHN_UNDEF && strcmp(names + symbols[i].st_name, name) == 0) {
                    // Symbol values are relative to the load base: base 0x70000000 and value
                    // 0x1230 give 0x70001230. The result points into the loaded library, so it
                    // outlives the buffer freed below.
                    found = (void*)(map->l_addr + symbols[i].st_value);
                    break;
                }
            }
        }
    }
    free(image);
    close(fd);
    return found;
}

namespace {
struct CodeRangeQuery {
    uintptr_t base, start, end;
};

int FindCode(struct dl_phdr_info* info, size_t, void* data) {
    CodeRangeQuery* query = (CodeRangeQuery*)data;
    // Returning 0 moves dl_iterate_phdr on to the next object; the 1 below stops it at the
    // matching one.
    if (info->dlpi_addr != query->base) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr, end = start + segment.p_memsz;
        // A start of 0 means no segment yet. Several executable segments merge into one range,
        // gaps included: 0x1000-0x3000 and 0x5000-0x6000 give 0x1000-0x6000.
        if (!query->start || start < query->start) query->start = start;
        if (end > query->end) query->end = end;
    }
    return 1;
}
} // namespace

bool PluginCodeRange(uintptr_t* start, uintptr_t* end) {
    struct link_map* map = nullptr;
    if (!pluginHandle || dlinfo(pluginHandle, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    CodeRangeQuery query = {(uintptr_t)map->l_addr, 0, 0};
    dl_iterate_phdr(FindCode, &query);
    *start = query.start;
    *end = query.end;
    return query.start != 0;
}

namespace {
void (*loadSettings)() = nullptr;
bool* texturesLoaded = nullptr;
} // namespace

// Must have returned true before RunLoadSettings or RunLogoLoad is called, as both use these
// pointers unchecked. Found addresses are kept, so later calls do not read the file again.
bool CanRunPluginInternals() {
    if (!loadSettings) loadSettings = (void (*)())PluginSymbol("_Z12LoadSettingsv");
    if (!texturesLoaded) texturesLoaded = (bool*)PluginSymbol("texturesLoaded");
    return loadSettings && texturesLoaded;
}

void RunLoadSettings() { loadSettings(); }

void RunLogoLoad() {
    *texturesLoaded = false;
    SimGameInitialiseHud();
}
