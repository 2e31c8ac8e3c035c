// dialglyphs-pack: a logo pack from a modder's own pictures.
//
//   dialglyphs-pack --out DIR [--size 128|256|512] [--fill] [--leave-empty] [--station STEM=PICTURE]...
//                   PICTURE_OR_FOLDER...
//
// Each picture (a file, or every file of a folder) is matched to a station by its name, or given
// one by hand with --station, fitted into a square and written as DIR/<stem>.png; stations
// without a picture keep their placeholder badge, or with --leave-empty get no file. It prints
// what became of every picture and station, and last the pack's summary in one line.
// Exit status: 0 when at least one station has a picture, 1 when none has, 2 for a bad command.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/png_decode.h"
#include "display/station_table.h"
#include "pack/pack.h"
#include "preview/files.h"
#include "report/report.h"

namespace {

int Usage(const char* problem) {
    if (problem) fprintf(stderr, "dialglyphs-pack: %s\n", problem);
    fprintf(stderr,
            "usage: dialglyphs-pack --out DIR [--size 128|256|512] [--fill] [--leave-empty] [--station STEM=PICTURE]...\n"
            "                       PICTURE_OR_FOLDER...\n"
            "  --size N                the logos' side in pixels: 128, 256 (default) or 512\n"
            "  --fill                  fill the square with a centred crop (default: the whole picture inside it)\n"
            "  --leave-empty           no file for a station without a picture (default: its placeholder badge)\n"
            "  --station STEM=PICTURE  PICTURE is the logo of the station STEM (head, dcfm, ... mp3), whatever its\n"
            "                          name, ahead of a picture matched by name; give it once for each station\n");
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

// STEM=PICTURE of --station: the row of STEM (a station's file stem, in any case) and a
// picture that is a file; false with what is wrong.
bool StationByHand(const std::string& value, int* row, std::string* problem) {
    size_t equals = value.find('=');
    std::string list;
    for (int r = 0; r < kStationCount; ++r) list += std::string(r ? ", " : "") + StationTable[r].stem;
    if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
        *problem = "give it as STEM=PICTURE, a station's stem (" + list + ") and a picture file, e.g. head=IMG_0001.jpg";
        return false;
    }
    std::string stem = value.substr(0, equals), picture = value.substr(equals + 1);
    *row = -1;
    for (int r = 0; r < kStationCount; ++r)
        if (strcasecmp(stem.c_str(), StationTable[r].stem) == 0) *row = r;
    if (*row < 0) {
        *problem = "no station has the stem '" + stem + "': the stems are " + list;
        return false;
    }
    struct stat info;
    if (stat(picture.c_str(), &info) != 0) {
        *problem = picture + ": " + strerror(errno) + ": give the path of a picture file";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        *problem = picture + " is a folder: give one picture file for the station";
        return false;
    }
    return true;
}

// Whether path names the same file as a picture of --station.
bool GivenByHand(const std::string& path, const std::vector<std::pair<int, std::string>>& byHand) {
    struct stat info, given;
    if (stat(path.c_str(), &info) != 0) return false;
    for (const auto& entry : byHand)
        if (stat(entry.second.c_str(), &given) == 0 && given.st_dev == info.st_dev && given.st_ino == info.st_ino) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    PackOptions options;
    std::string out;
    std::vector<std::string> inputs;
    std::vector<std::pair<int, std::string>> byHand; // --station: a row and its picture
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--station") {
            if (i + 1 >= argc) return Usage("--station needs STEM=PICTURE, e.g. --station head=IMG_0001.jpg");
            std::string value = argv[++i], problem;
            int row = -1;
            if (!StationByHand(value, &row, &problem)) return Usage(("--station " + value + ": " + problem).c_str());
            byHand.push_back({row, value.substr(value.find('=') + 1)});
        } else if (arg == "--out" || arg == "--size") {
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
    if (inputs.empty() && byHand.empty()) return Usage("no pictures given");

    std::vector<std::string> paths;
    std::vector<int> stations; // a row given by hand, or -1, for each path
    for (const auto& [row, path] : byHand) {
        paths.push_back(path);
        stations.push_back(row);
    }
    for (const std::string& input : inputs) {
        struct stat info;
        if (stat(input.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::vector<std::string> found;
            if (!FolderPictures(input, &found)) {
                fprintf(stderr, "dialglyphs-pack: %s: cannot read the folder: %s\n", input.c_str(), strerror(errno));
                return 1;
            }
            // A picture given a station by hand is not matched by its name a second time.
            for (const std::string& path : found)
                if (!GivenByHand(path, byHand)) paths.push_back(path), stations.push_back(-1);
        } else if (!GivenByHand(input, byHand)) {
            paths.push_back(input); // a missing file is refused in the report, by its name
            stations.push_back(-1);
        }
    }

    std::vector<std::string> placeholders;
    for (int row = 0; row < kStationCount; ++row) {
        std::string bytes, error;
        ReadWholeFile(std::string(DIALGLYPHS_PLACEHOLDER_LOGOS) + "/" + StationTable[row].stem + ".png", &bytes, &error);
        placeholders.push_back(bytes);
    }
    PackResult pack = MakePack(
        paths.size(),
        [&](size_t i) {
            PackPicture picture = ReadPicture(paths[i]);
            picture.station = stations[i];
            return picture;
        },
        placeholders, options);
    fputs(PackReportText(pack.report).c_str(), stdout);
    const std::string summary = "dialglyphs-pack: " + PackSummary(pack);
    if (pack.stationsWithPicture == 0) {
        fflush(stdout); // the report before the message on stderr
        fprintf(stderr, "%s; no picture was made into a logo, so nothing was written to %s\n", summary.c_str(), out.c_str());
        return 1;
    }
    fflush(stdout);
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
    printf("%s; %s of %dx%d written to %s\n", summary.c_str(), CountWords((long long)pack.files.size(), "file", "files").c_str(),
           options.size, options.size, out.c_str());
    return 0;
}
