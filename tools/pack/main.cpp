// dialglyphs-pack: a logo pack from a modder's own pictures.
//
//   dialglyphs-pack --out DIR [--size 128|256|512] [--fill] [--leave-empty] PICTURE_OR_FOLDER...
//
// Each picture (a file, or every file of a folder) is matched to a station by its name, fitted
// into a square and written as DIR/<stem>.png; stations without a picture keep their placeholder
// badge, or with --leave-empty get no file. It prints what became of every picture and station.
// Exit status: 0 when at least one station has a picture, 1 when none has, 2 for a bad command.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/station_table.h"
#include "game/png_decode.h"
#include "pack/pack.h"
#include "preview/files.h"

namespace {

int Usage(const char* problem) {
    if (problem) fprintf(stderr, "dialglyphs-pack: %s\n", problem);
    fprintf(stderr,
            "usage: dialglyphs-pack --out DIR [--size 128|256|512] [--fill] [--leave-empty] PICTURE_OR_FOLDER...\n"
            "  --size N       the logos' side in pixels: 128, 256 (default) or 512\n"
            "  --fill         fill the square with a centred crop (default: the whole picture inside it)\n"
            "  --leave-empty  no file for a station without a picture (default: its placeholder badge)\n");
    return 2;
}

// A picture's bytes, read with bounded memory: a name that is no regular file, or a file larger
// than the pack maker reads, is refused before it is read.
PackPicture ReadPicture(const std::string& path) {
    PackPicture picture;
    picture.name = path;
    ReadLogoFile(path.c_str(), &picture.bytes, &picture.error, nullptr, kPackFileByteLimit);
    return picture;
}

// The files a folder holds (not its subfolders' or hidden ones), by name.
bool FolderPictures(const std::string& folder, std::vector<std::string>* paths) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) paths->push_back(folder + "/" + name);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    PackOptions options;
    std::string out;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" || arg == "--size") {
            if (i + 1 >= argc) return Usage((arg + " needs a value").c_str());
            std::string value = argv[++i];
            if (arg == "--out") {
                out = value;
            } else {
                char* end = nullptr;
                long size = strtol(value.c_str(), &end, 10);
                if (value.empty() || *end || !IsPackSize((int)size))
                    return Usage(("--size " + value + ": the size is 128, 256 or 512").c_str());
                options.size = (int)size;
            }
        } else if (arg == "--fill") {
            options.fit = PackFit::kFill;
        } else if (arg == "--leave-empty") {
            options.missing = PackMissing::kLeaveEmpty;
        } else if (arg == "-h" || arg == "--help") {
            Usage(nullptr);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            return Usage(("unknown option " + arg).c_str());
        } else {
            if (arg == "--") {
                for (++i; i < argc; ++i) inputs.push_back(argv[i]);
                break;
            }
            inputs.push_back(arg);
        }
    }
    if (out.empty()) return Usage("--out DIR is needed: the folder the logos are written to");
    if (inputs.empty()) return Usage("no pictures given");

    std::vector<std::string> paths;
    for (const std::string& input : inputs) {
        struct stat info;
        if (stat(input.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            if (!FolderPictures(input, &paths)) {
                fprintf(stderr, "dialglyphs-pack: %s: cannot read the folder: %s\n", input.c_str(), strerror(errno));
                return 1;
            }
        } else {
            paths.push_back(input); // a missing file is refused in the report, by its name
        }
    }

    std::vector<std::string> placeholders;
    for (int row = 0; row < kStationCount; ++row) {
        std::string bytes, error;
        ReadWholeFile(std::string(DIALGLYPHS_PLACEHOLDER_LOGOS) + "/" + StationTable[row].stem + ".png", &bytes, &error);
        placeholders.push_back(bytes);
    }
    PackResult pack = MakePack(paths.size(), [&](size_t i) { return ReadPicture(paths[i]); }, placeholders, options);
    fputs(PackReportText(pack.report).c_str(), stdout);
    fflush(stdout); // the report before any message on stderr

    if (pack.stationsWithPicture == 0) {
        fprintf(stderr, "dialglyphs-pack: no picture was made into a logo; nothing was written to %s\n", out.c_str());
        return 1;
    }
    // The pack never replaces or removes a picture it was given (a folder packed into itself).
    for (int row = 0; row < kStationCount; ++row) {
        std::string target = out + "/" + StationTable[row].stem + ".png";
        char* resolved = realpath(target.c_str(), nullptr);
        if (!resolved) continue;
        std::string real = resolved;
        free(resolved);
        for (const std::string& path : paths) {
            char* given = realpath(path.c_str(), nullptr);
            bool same = given && real == given;
            free(given);
            if (!same) continue;
            fprintf(stderr, "dialglyphs-pack: %s is one of the pictures given, and the pack would replace it; nothing was "
                            "written: give another folder to --out\n", target.c_str());
            return 1;
        }
    }
    if (!MakeDirectories(out)) {
        fprintf(stderr, "dialglyphs-pack: %s: cannot make the folder: %s\n", out.c_str(), strerror(errno));
        return 1;
    }
    // Each file under a temporary name first, then into place; a station left out loses an
    // older file of its name, which would otherwise fill its slot.
    bool written[kStationCount] = {};
    for (const PackOutput& file : pack.files) {
        std::string path = out + "/" + file.name, partial = path + ".partial", error;
        if (!WriteWholeFile(partial, file.bytes, &error) || rename(partial.c_str(), path.c_str()) != 0) {
            unlink(partial.c_str());
            fprintf(stderr, "dialglyphs-pack: %s\n", error.empty() ? (path + ": " + strerror(errno)).c_str() : error.c_str());
            return 1;
        }
        for (int row = 0; row < kStationCount; ++row)
            if (file.name == std::string(StationTable[row].stem) + ".png") written[row] = true;
    }
    for (int row = 0; row < kStationCount; ++row)
        if (!written[row]) unlink((out + "/" + StationTable[row].stem + ".png").c_str());
    printf("dialglyphs-pack: wrote %zu logos of %dx%d to %s\n", pack.files.size(), options.size, options.size, out.c_str());
    return 0;
}
