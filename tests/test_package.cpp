// The release package as a player gets it (scripts/package makes it and runs this on it):
//   DIALGLYPHS_PACKAGE        the package's folder (required)
//   DIALGLYPHS_RUN_INSTALLED  the command that runs dialglyphs-run-installed, words separated by
//                             spaces (an emulator first for an ARM build); without it the cases
//                             that start the installed plug-in are skipped
//   DIALGLYPHS_RUN_PLUGIN     the library those cases install instead of the package's own, for a
//                             package whose library cannot run here (an NDK build)
// A personal package (scripts/package --settings FILE --logos DIR) also sets
//   DIALGLYPHS_PACKAGE_SETTINGS  the modder's settings file, which the package holds byte for byte
//   DIALGLYPHS_PACKAGE_FOLDER    its Folder as the plug-in reads it, where the logos are
//   DIALGLYPHS_PACKAGE_LOGOS     the stems of the stations the pack has a logo for
//
// The package's settings file is checked against the plug-in's default text (or the modder's
// file), linked here from its source; the station stems come from the plug-in's station table. This process never loads
// the plug-in: the installed one is started in a child process.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/station_table.h"
#include "settings/settings.h"
#include "startup/debug_log.h"

namespace {

const char* const kTopFolders[] = {"mods", "configs", "files"};

std::string Env(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

std::string PackageDir() { return Env("DIALGLYPHS_PACKAGE"); }

// The logos' folder, "texdb/radio" unless the package's settings choose another.
std::string LogoFolder() {
    std::string folder = Env("DIALGLYPHS_PACKAGE_FOLDER");
    return "texdb/" + (folder.empty() ? std::string("radio") : folder);
}

// Whether the package has a logo for the row: every row, unless a personal pack leaves some out.
bool HasLogo(int row) {
    const char* listed = getenv("DIALGLYPHS_PACKAGE_LOGOS");
    if (!listed) return true;
    std::istringstream stems(listed);
    for (std::string stem; stems >> stem;)
        if (stem == StationTable[row].stem) return true;
    return false;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadFile(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return "";
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
    fclose(file);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << path;
    ASSERT_EQ(fclose(file), 0) << path;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        closedir(d);
    }
    return names;
}

// Every file under dir, as paths relative to it.
void ListFiles(const std::string& dir, const std::string& prefix, std::set<std::string>* files) {
    for (const std::string& name : Entries(dir)) {
        std::string path = dir + "/" + name;
        if (IsDirectory(path)) ListFiles(path, prefix + name + "/", files);
        else files->insert(prefix + name);
    }
}

void CopyTree(const std::string& from, const std::string& to) {
    mkdir(to.c_str(), 0755);
    for (const std::string& name : Entries(from)) {
        if (IsDirectory(from + "/" + name)) CopyTree(from + "/" + name, to + "/" + name);
        else WriteFile(to + "/" + name, ReadFile(from + "/" + name));
    }
}

void RemoveTree(const std::string& path) {
    if (IsDirectory(path)) {
        for (const std::string& name : Entries(path)) RemoveTree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The package paths INSTALL.txt names: every word that starts with one of the package's folders
// and a slash, without the quotes, brackets and punctuation around it. A trailing slash names
// a folder.
std::set<std::string> PathsNamedIn(const std::string& text) {
    std::set<std::string> paths;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        while (!word.empty() && strchr("\"'`(<", word.front())) word.erase(0, 1);
        while (!word.empty() && strchr("\"'`)>.,:;", word.back())) word.pop_back();
        for (const char* folder : kTopFolders)
            if (word.compare(0, strlen(folder) + 1, std::string(folder) + "/") == 0) paths.insert(word);
    }
    return paths;
}

// ---- The package's contents -----------------------------------------------------------------------

class Package : public testing::Test {
protected:
    void SetUp() override {
        dir_ = PackageDir();
        ASSERT_FALSE(dir_.empty()) << "set DIALGLYPHS_PACKAGE to the package's folder";
        ASSERT_TRUE(IsDirectory(dir_)) << dir_;
    }
    std::string dir_;
};

TEST_F(Package, HoldsTheInstallTextAndOneFolderForEachOfTheLoadersFolders) {
    std::set<std::string> top;
    for (const std::string& name : Entries(dir_)) top.insert(name + (IsDirectory(dir_ + "/" + name) ? "/" : ""));
    EXPECT_EQ(top, (std::set<std::string>{"INSTALL.txt", "mods/", "configs/", "files/"}));
}

TEST_F(Package, SettingsFileIsThePluginsDefaultTextByteForByte) {
    std::string path = dir_ + "/configs/" SETTINGS_FILE_NAME;
    ASSERT_TRUE(IsFile(path)) << path;
    std::string own = Env("DIALGLYPHS_PACKAGE_SETTINGS");
    EXPECT_EQ(ReadFile(path), own.empty() ? std::string(DefaultSettingsText, kDefaultSettingsTextSize) : ReadFile(own));
    std::set<std::string> files;
    ListFiles(dir_ + "/configs", "", &files);
    EXPECT_EQ(files, std::set<std::string>{SETTINGS_FILE_NAME});
}

TEST_F(Package, ModsFolderHoldsTheLibraryAlone) {
    std::set<std::string> files;
    ListFiles(dir_ + "/mods", "", &files);
    EXPECT_EQ(files, std::set<std::string>{"libQX_Dialglyphs32.so"});
    std::string library = ReadFile(dir_ + "/mods/libQX_Dialglyphs32.so");
    ASSERT_GE(library.size(), 20u);
    EXPECT_EQ(library.substr(0, 4), "\x7f" "ELF");
    EXPECT_EQ(library[16], 3) << "a shared object (ET_DYN)";
}

// Width, height, and whether the picture can be transparent, from the PNG's header chunks.
struct PngFacts {
    bool png = false;
    unsigned width = 0, height = 0;
    bool transparency = false;
};

unsigned BigEndian32(const std::string& bytes, size_t at) {
    return (unsigned)(unsigned char)bytes[at] << 24 | (unsigned)(unsigned char)bytes[at + 1] << 16 |
           (unsigned)(unsigned char)bytes[at + 2] << 8 | (unsigned)(unsigned char)bytes[at + 3];
}

PngFacts ReadPngFacts(const std::string& bytes) {
    PngFacts facts;
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return facts;
    facts.png = true;
    facts.width = BigEndian32(bytes, 16);
    facts.height = BigEndian32(bytes, 20);
    int colourType = (unsigned char)bytes[25];
    facts.transparency = colourType == 4 || colourType == 6; // grey or colour with alpha
    for (size_t at = 8; at + 8 <= bytes.size();) {
        unsigned length = BigEndian32(bytes, at);
        if (bytes.compare(at + 4, 4, "tRNS") == 0) facts.transparency = true;
        if (bytes.compare(at + 4, 4, "IDAT") == 0) break;
        at += 12 + (size_t)length;
    }
    return facts;
}

TEST_F(Package, LogoFolderHoldsEveryStationAsASquarePngThatCanBeTransparent) {
    std::set<std::string> files, expected;
    ListFiles(dir_ + "/files", "", &files);
    for (int row = 0; row < kStationCount; ++row)
        if (HasLogo(row)) expected.insert(LogoFolder() + "/" + StationTable[row].stem + ".png");
    EXPECT_EQ(files, expected);
    for (int row = 0; row < kStationCount; ++row) {
        if (!HasLogo(row)) continue;
        std::string path = dir_ + "/files/" + LogoFolder() + "/" + StationTable[row].stem + ".png";
        PngFacts facts = ReadPngFacts(ReadFile(path));
        EXPECT_TRUE(facts.png) << path;
        EXPECT_EQ(facts.width, facts.height) << path;
        EXPECT_GE(facts.width, 128u) << path << ": too small to look right at the centre";
        EXPECT_TRUE(facts.transparency) << path;
    }
}

TEST_F(Package, InstallTextNamesEveryFileOfThePackageAndNothingElse) {
    std::string text = ReadFile(dir_ + "/INSTALL.txt");
    ASSERT_FALSE(text.empty());
    // INSTALL.txt is the same in every package: it names the bundled folder and every logo. A
    // personal package's logos are those of its own folder, some perhaps left out.
    std::set<std::string> named;
    for (std::string path : PathsNamedIn(text)) {
        const std::string bundled = "files/texdb/radio/";
        if (path.compare(0, bundled.size(), bundled) == 0) {
            path = "files/" + LogoFolder() + "/" + path.substr(bundled.size());
            bool leftOut = false;
            for (int row = 0; row < kStationCount; ++row)
                leftOut |= path.substr(path.rfind('/') + 1) == StationTable[row].stem + std::string(".png") && !HasLogo(row);
            if (leftOut) continue;
        }
        named.insert(path);
    }
    std::set<std::string> files;
    ListFiles(dir_, "", &files);
    files.erase("INSTALL.txt");
    for (const std::string& path : named) {
        if (path.back() == '/') EXPECT_TRUE(IsDirectory(dir_ + "/" + path)) << "INSTALL.txt names the folder " << path;
        else EXPECT_TRUE(IsFile(dir_ + "/" + path)) << "INSTALL.txt names the file " << path;
    }
    for (const std::string& path : files) EXPECT_EQ(named.count(path), 1u) << "INSTALL.txt does not name " << path;
}

TEST_F(Package, APersonalPackagesInstallTextDescribesItsOwnLogoFolder) {
    if (Env("DIALGLYPHS_PACKAGE_SETTINGS").empty() && getenv("DIALGLYPHS_PACKAGE_LOGOS") == nullptr)
        GTEST_SKIP() << "the release package";
    std::string text = ReadFile(dir_ + "/INSTALL.txt");
    EXPECT_NE(text.find("adb shell ls /sdcard/Android/data/com.rockstar.gta3/files/" + LogoFolder() + "/\n"),
              std::string::npos) << text;
    if (LogoFolder() != "texdb/radio")
        EXPECT_EQ(text.find("files/texdb/radio/"), std::string::npos) << "names the release package's folder:\n" << text;
    for (int row = 0; row < kStationCount; ++row) {
        std::string file = std::string(StationTable[row].stem) + ".png";
        if (HasLogo(row)) EXPECT_NE(text.find("files/" + LogoFolder() + "/" + file), std::string::npos) << file;
        else EXPECT_NE(text.find("no logo (" + file + ")"), std::string::npos) << file << " is left out:\n" << text;
    }
}

TEST_F(Package, InstallTextIsPlainTextThatReadsOnAPhone) {
    std::string text = ReadFile(dir_ + "/INSTALL.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    int number = 0;
    for (const std::string& line : Lines(text)) {
        ++number;
        EXPECT_LE(line.size(), 96u) << "INSTALL.txt:" << number << " is long for a phone's screen";
        for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "INSTALL.txt:" << number << ": byte " << (int)c;
    }
}

// ---- The package installed as INSTALL.txt says, and the game started --------------------------------

// A phone with the loader: its mods, configuration and files folders, and the game's own folder.
struct Phone {
    std::string root, mods, configs, files, game;
    Phone() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dialglyphs-phone-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        root = mkdtemp(buffer.data());
        mods = root + "/mods";
        configs = root + "/configs";
        files = root + "/files";
        game = root + "/game";
        for (const std::string* dir : {&mods, &configs, &files, &game}) mkdir(dir->c_str(), 0755);
    }
    ~Phone() { RemoveTree(root); }
    std::string Settings() const { return configs + "/" SETTINGS_FILE_NAME; }
    std::string Log() const { return files + "/" DEBUG_LOG_FILE_NAME; }
};

struct GameRun {
    int status = -1;
    std::string output;
};

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The game started once with the plug-in installed on the phone.
GameRun StartGame(const Phone& phone) {
    std::string plugin = Env("DIALGLYPHS_RUN_PLUGIN");
    if (plugin.empty()) plugin = phone.mods + "/libQX_Dialglyphs32.so";
    std::string command;
    std::istringstream words(Env("DIALGLYPHS_RUN_INSTALLED"));
    for (std::string word; words >> word;) command += Quoted(word) + " ";
    command += "--plugin " + Quoted(plugin) + " --config " + Quoted(phone.configs) + " --files " + Quoted(phone.files) +
               " --game " + Quoted(phone.game) + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0) run.output.append(chunk, got);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What a null pointer looks like in "%p" output: "0x0" (Android) or "(nil)" (glibc).
bool IsNullPointerText(const std::string& text) { return text == "(nil)" || text == "0x0" || text == "0"; }

std::string LineStarting(const std::string& output, const std::string& word) {
    for (const std::string& line : Lines(output))
        if (line.compare(0, word.size(), word) == 0) return line.substr(word.size());
    return "";
}

class Installed : public Package {
protected:
    void SetUp() override {
        Package::SetUp();
        if (Env("DIALGLYPHS_RUN_INSTALLED").empty()) GTEST_SKIP() << "DIALGLYPHS_RUN_INSTALLED is not set";
    }
    // Steps 1 to 3 of INSTALL.txt: each folder's contents into the loader's folder of its name.
    void Install(const Phone& phone, bool settings = true) {
        CopyTree(dir_ + "/mods", phone.mods);
        if (settings) CopyTree(dir_ + "/configs", phone.configs);
        CopyTree(dir_ + "/files", phone.files);
    }
    // The game started with `lines` added to the installed settings file, Debug=1 among them as
    // the troubleshooting steps say. Checks the debug log's first and last line (ready, and the
    // radio's first station recognised) and keeps the logo lines, one a station, in between.
    void StartWithDebugLog(const Phone& phone, const std::string& lines) {
        WriteFile(phone.Settings(), ReadFile(phone.Settings()) + lines);
        run_ = StartGame(phone);
        ASSERT_EQ(run_.status, 0) << run_.output;
        std::vector<std::string> log = Lines(ReadFile(phone.Log()));
        ASSERT_EQ(log.size(), kStationCount + 2u) << ReadFile(phone.Log());
        EXPECT_EQ(log[0], "ready");
        EXPECT_EQ(log[kStationCount + 1], "station 0") << "the radio's first station, recognised";
        logoLines_.assign(log.begin() + 1, log.begin() + 1 + kStationCount);
    }
    // Each logo line names the file in `folder` (a prefix of the path) and a texture, or a null
    // pointer for the rows `found` rejects.
    // A missing logo's line names the last place tried, missingFolder (by default folder).
    void ExpectLogoLines(const std::string& folder, bool (*found)(int row), std::string missingFolder = "") {
        ASSERT_EQ(logoLines_.size(), (size_t)kStationCount);
        if (missingFolder.empty()) missingFolder = folder;
        for (int row = 0; row < kStationCount; ++row) {
            std::string path = (found(row) ? folder : missingFolder) + StationTable[row].stem + ".png: ";
            const std::string& line = logoLines_[row];
            ASSERT_EQ(line.compare(0, path.size(), path), 0) << line;
            EXPECT_EQ(IsNullPointerText(line.substr(path.size())), !found(row))
                << line << (found(row) ? ": no texture" : ": a logo missing in both places has a null pointer");
        }
    }
    GameRun run_;
    std::vector<std::string> logoLines_;
};

TEST_F(Installed, LogosLoadFromTheLoadersFilesFolderAndShow) {
    Phone phone;
    Install(phone);
    StartWithDebugLog(phone, "Debug=1\n");
    std::string settings = ReadFile(phone.Settings());
    EXPECT_EQ(LineStarting(run_.output, "mod ").compare(0, 18, "net.qx.dialglyphs "), 0) << run_.output;
    EXPECT_EQ(LineStarting(run_.output, "hooks "), "5") << run_.output;
    ExpectLogoLines(phone.files + "/" + LogoFolder() + "/", HasLogo);
    // The strip of the first station: the centre logo and two neighbours on each side (a
    // personal package's settings and pack may draw others).
    std::istringstream drawn(LineStarting(run_.output, "drawn "));
    std::vector<std::string> sources;
    for (std::string source; drawn >> source;) sources.push_back(source);
    if (Env("DIALGLYPHS_PACKAGE_SETTINGS").empty() && getenv("DIALGLYPHS_PACKAGE_LOGOS") == nullptr)
        ASSERT_EQ(sources.size(), 5u) << run_.output;
    else if (HasLogo(0))
        ASSERT_GE(sources.size(), 1u) << run_.output;
    for (const std::string& source : sources) EXPECT_EQ(source.compare(0, phone.files.size(), phone.files), 0) << source;
    EXPECT_EQ(ReadFile(phone.Settings()), settings) << "the plug-in leaves a player's settings file alone";
}

TEST_F(Installed, WithoutTheSettingsFileThePluginWritesTheSameOne) {
    Phone phone;
    Install(phone, false);
    GameRun run = StartGame(phone);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(phone.Settings()), std::string(DefaultSettingsText, kDefaultSettingsTextSize));
    EXPECT_FALSE(IsFile(phone.Log())) << "no debug log by default";
    EXPECT_EQ(LineStarting(run.output, "hooks "), "5") << run.output;
}

TEST_F(Installed, LogosInTheGamesOwnFolderComeFirst) {
    Phone phone;
    Install(phone);
    CopyTree(dir_ + "/files/texdb", phone.game + "/texdb");
    StartWithDebugLog(phone, "Debug=1\n");
    // A logo a personal pack left out is missing in both places.
    ExpectLogoLines(LogoFolder() + "/", HasLogo, phone.files + "/" + LogoFolder() + "/");
}

TEST_F(Installed, ASecondLogoPackIsChosenWithFolder) {
    Phone phone;
    Install(phone);
    // A pack of its own beside the bundled one: here one logo, the others stay missing.
    CopyTree(dir_ + "/files/" + LogoFolder(), phone.files + "/texdb/mypack");
    for (int row = 1; row < kStationCount; ++row)
        unlink((phone.files + "/texdb/mypack/" + StationTable[row].stem + ".png").c_str());
    StartWithDebugLog(phone, "Folder=mypack\nDebug=1\n");
    ExpectLogoLines(phone.files + "/texdb/mypack/", [](int row) { return row == 0 && HasLogo(0); });
}

} // namespace
