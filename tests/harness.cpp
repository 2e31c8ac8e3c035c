/*
 * Carries a test case from a temporary directory tree, through a forked child, to values its
 * assertions can compare. Start hands the Sandbox's paths to the substitute loader, so a case
 * writes its settings before it calls LoadPlugin or StartScene. What those two set up inside a
 * RunInFreshProcess body stays in the child's memory: the parent gets back only an exit status and
 * whatever was written to disk. The observers read the substitute loader's and game's records anew
 * at each call.
 */
#include "harness.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "display/station_table.h"
#include "session/session.h"
#include "settings/settings.h"
#include "startup/debug_log.h"

// Counts fatal and non-fatal failures of the running test alike; 0 when no test is running.
static int FailedParts() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    const testing::TestResult* result = info->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
    return failed;
}

int RunInFreshProcess(const std::function<void()>& body) {
    // The child inherits a copy of unflushed output and flushes it too, so text left here would be
    // printed twice.
    fflush(stdout);
    fflush(stderr);
    // The child also inherits the failures recorded so far. With 2 before the fork and none in
    // body, 2 > 2 is false and the child still exits with 0.
    int before = FailedParts();
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        body();
        fflush(stdout);
        fflush(stderr);
        // _exit runs no exit handlers or destructors, so a Sandbox held by the parent's frames is
        // removed by the parent alone. It flushes no streams either, hence the two calls above.
        _exit(FailedParts() > before ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child killed by SIGSEGV (11) gives 139.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whatever opendir refuses is unlinked as a file. Entries go first, because rmdir removes only an
// empty directory.
static void RemoveTree(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir) {
        while (dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
            RemoveTree(path + "/" + entry->d_name);
        }
        closedir(dir);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Makes each prefix in turn: "/tmp/a" tries "/tmp", then "/tmp/a". A prefix that already exists
// just makes mkdir fail, which is ignored.
static void MakeDirectories(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
}

Sandbox::Sandbox() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dialglyphs-test-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    root = mkdtemp(buffer.data());
    config = root + "/config";
    files = root + "/files";
    game = root + "/game";
    MakeDirectories(config);
    MakeDirectories(files);
    MakeDirectories(game);
}

Sandbox::~Sandbox() { RemoveTree(root); }

std::string Sandbox::SettingsPath() const { return config + "/" SETTINGS_FILE_NAME; }
std::string Sandbox::LogPath() const { return files + "/" DEBUG_LOG_FILE_NAME; }
void Sandbox::WriteSettings(const std::string& text) const { WriteFile(SettingsPath(), text); }

void Sandbox::WriteLogos(const std::string& base, const std::string& folder) const {
    std::string dir = base + "/texdb/" + folder;
    MakeDirectories(dir);
    for (int row = 0; row < kStationCount; ++row)
        WritePng(dir + "/" + StationTable[row].stem + ".png", 8, 8, 0xff000000u | (unsigned)(row * 20 + 10));
}

std::string ReadFileOrEmpty(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return "";
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
    fclose(file);
    return bytes;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    EXPECT_NE(dir, nullptr) << path;
    if (!dir) return names;
    // readdir returns null both at the end and on an error; only errno tells them apart.
    errno = 0;
    while (dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    EXPECT_EQ(errno, 0) << "reading " << path;
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this function; the caller runs on with the failure recorded.
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Red is the lowest byte and alpha the highest: 0xff00000a is an opaque red of 10.
void WritePng(const std::string& path, int width, int height, unsigned rgba) {
    std::vector<unsigned char> pixels((size_t)width * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = (unsigned char)(rgba & 0xff);
        pixels[i + 1] = (unsigned char)((rgba >> 8) & 0xff);
        pixels[i + 2] = (unsigned char)((rgba >> 16) & 0xff);
        pixels[i + 3] = (unsigned char)(rgba >> 24);
    }
    ASSERT_NE(0, stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) << path;
}

const char* PluginPath() { return DIALGLYPHS_PLUGIN_PATH; }

// The game's side stays as the case set it before.
static void Start(const Sandbox& box, bool hud) {
    std::string error;
    ASSERT_NE(nullptr, SimStartPlugin({box.config, box.files, box.game}, nullptr, PluginPath(), hud, &error)) << error;
}

void LoadPlugin(const Sandbox& box) { Start(box, false); }

void StartScene(const Sandbox& box, int station, bool withLogos) {
    // head.png alone decides, so logos a case wrote beforehand are not overwritten.
    if (withLogos && !FileExists(box.game + "/texdb/radio/head.png")) box.WriteLogos(box.game);
    SimGameSetStation(station);
    Start(box, true);
}

std::vector<SimDraw> FrameAt(uint32_t t) {
    // Without this, draws of earlier frames would be returned as well.
    SimGameClearRecords();
    SimGameSetClock(t);
    SimGameDisplayRadioStationName();
    return Draws();
}

static std::vector<std::string> CallNames(SimLoaderOperation operation) {
    std::vector<std::string> names;
    for (int i = 0; i < SimLoaderCallCount(); ++i)
        if (SimLoaderCallAt(i)->operation == operation) names.push_back(SimLoaderCallAt(i)->name);
    return names;
}

std::vector<std::string> LookedUpSymbols() { return CallNames(kSimSymbolAddress); }
std::vector<std::string> HookedSymbols() { return CallNames(kSimInstallHook); }

// "texdb/radio/head.png" has its last slash at 11 and ".png" at 16, so 4 characters from 12 give
// "head".
std::string StemOf(const SimDraw& draw) {
    if (!draw.texture || !draw.texture->raster) return "";
    std::string source = draw.texture->raster->source;
    size_t slash = source.rfind('/');
    size_t dot = source.rfind(".png");
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return "";
    return source.substr(slash + 1, dot - slash - 1);
}

std::vector<SimDraw> Draws() { return std::vector<SimDraw>(SimGameDraws(), SimGameDraws() + SimGameDrawCount()); }

std::vector<std::string> DrawnStems() {
    std::vector<std::string> stems;
    for (const SimDraw& draw : Draws()) stems.push_back(StemOf(draw));
    return stems;
}
