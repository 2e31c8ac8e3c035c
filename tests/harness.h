// Running the real plug-in in a fresh process: every case forks, and the child loads the built
// library through the substitute loader into the substitute game, as the real loader would.
// The child's own assertion failures are printed as usual and turn its exit status non-zero.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/station_table.h"
#include "game/sim_game.h"
#include "session/session.h"
#include "loader/sim_loader.h"

// Runs body in a child process. Returns 0 when it finished without a new failure; otherwise a
// non-zero status (1 for failed assertions, 128 + signal for a crash).
int RunInFreshProcess(const std::function<void()>& body);

#define EXPECT_IN_FRESH_PROCESS(...)                                                   \
    do {                                                                               \
        int childStatus = RunInFreshProcess(__VA_ARGS__);                              \
        EXPECT_EQ(childStatus, 0) << "the case failed in its own process (see above)"; \
    } while (0)

// A throw-away directory tree: the loader's configuration and files directories, and the
// game's working directory, from which the relative logo paths are read.
struct Sandbox {
    Sandbox();
    ~Sandbox();
    std::string root, config, files, game;

    void WriteSettings(const std::string& text) const;
    std::string SettingsPath() const;
    std::string LogPath() const;
    // Writes a placeholder logo for each station into <base>/texdb/<folder>/.
    void WriteLogos(const std::string& base, const std::string& folder = "radio") const;
};

std::string ReadFileOrEmpty(const std::string& path);
bool FileExists(const std::string& path);
// The names in a directory, sorted, without "." and ".."; a directory that cannot be listed
// fails the case.
std::vector<std::string> DirectoryEntries(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// A small PNG of one colour.
void WritePng(const std::string& path, int width, int height, unsigned rgba);

// In the child: point the loader at the sandbox, enter the game's directory and load the plug-in.
void LoadPlugin(const Sandbox& box);

// In the child: the plug-in loaded (logos written to the game's directory first unless
// withLogos is false), the HUD initialised and the radio on `station`.
void StartScene(const Sandbox& box, int station = 0, bool withLogos = true);

// One call of the game's station-name routine at game time t; returns what was drawn.
std::vector<SimDraw> FrameAt(uint32_t t);

// The path of the built plug-in.
const char* PluginPath();

// ---- Observations ---------------------------------------------------------------------------------

std::vector<std::string> LookedUpSymbols();
std::vector<std::string> HookedSymbols();

// The logo file stem of a drawn texture ("head" ... "mp3"), "" when unknown.
std::string StemOf(const SimDraw& draw);
std::vector<SimDraw> Draws();
std::vector<std::string> DrawnStems();
