// The pack as a whole: pictures matched to stations, decoded, fitted and encoded, and what
// became of each picture and each station, in words a modder acts on.
#include <stdio.h>
#include <string.h>

#include "display/station_table.h"
#include "pack/pack.h"
#include "render/text.h"
#include "pack/codecs.h"
#include "report/report.h"

namespace {

// A station's name as the game shows it ("HEAD RADIO"), from the station table.
std::string StationName(int row) { return StationShownName(row); }

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

// The name without its folders and its last extension.
std::string Stem(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Names and reasons may carry any bytes (a file's name, a chunk type read from a hostile file):
// control bytes are shown as \xNN, so that a line of the report stays one whole line.
std::string Printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            shown += (char)c;
        } else {
            char escaped[5];
            snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

std::string StationWords(int row) {
    return StationName(row) + " (" + StationTable[row].stem + ".png)";
}

std::string StemList() {
    std::string list;
    for (int row = 0; row < kStationCount; ++row) list += std::string(row ? ", " : "") + StationTable[row].stem;
    return list;
}

} // namespace

int MatchStation(const std::string& pictureName) {
    std::string stem = Lower(Stem(pictureName));
    for (int row = 0; row < kStationCount; ++row)
        if (stem == StationTable[row].stem || stem == Lower(StationName(row))) return row;
    return -1;
}

PackResult MakePack(size_t count, const std::function<PackPicture(size_t)>& pictureAt,
                    const std::vector<std::string>& placeholders, const PackOptions& options) {
    PackResult result;
    const std::string size = std::to_string(options.size) + "x" + std::to_string(options.size);
    auto say = [&](const std::string& file, const char* kind, const std::string& message) {
        result.report.push_back({Printable(file), kind, Printable(message)});
    };
    std::string made[kStationCount];
    bool taken[kStationCount] = {};
    bool byHand[kStationCount] = {};
    std::string takenFrom[kStationCount];
    size_t logoLine[kStationCount] = {};

    for (size_t i = 0; i < count; ++i) {
        const PackPicture picture = pictureAt(i);
        const bool chosen = picture.station >= 0 && picture.station < kStationCount;
        int row = chosen ? picture.station : MatchStation(picture.name);
        if (row < 0) {
            say(picture.name, "unmatched",
                "no station has the stem or name '" + Stem(picture.name) +
                    "': name the picture after a station's stem (" + StemList() + ") or its name (Head Radio.jpg)");
            continue;
        }
        if (taken[row] && (byHand[row] || !chosen)) {
            say(picture.name, "ignored",
                "a second picture for " + StationWords(row) + ": " + takenFrom[row] +
                    (byHand[row] ? " was given to it by hand" : " came first") + " and is used");
            continue;
        }
        Image decoded;
        int width = 0, height = 0; // the picture's own size, also where a JPEG was decoded scaled down
        std::string error = picture.error;
        bool read = error.empty();
        if (read && picture.decoded) {
            decoded = picture.pixels;
            width = decoded.width;
            height = decoded.height;
            read = PictureSizeAllowed((uint64_t)(width > 0 ? width : 0), (uint64_t)(height > 0 ? height : 0), &error);
        } else if (read) {
            read = DecodePicture(picture.bytes, options.size, options.fit, &decoded, &error, &width, &height);
        }
        std::string png;
        if (read) read = EncodePng(FitPicture(decoded, options.size, options.fit), &png, &error);
        if (!read) {
            say(picture.name, "refused", error + "; the other pictures are still made");
            continue;
        }
        if (taken[row]) {
            // A picture given by hand displaces the one that matched by name before it.
            result.report[logoLine[row]] = {Printable(takenFrom[row]), "ignored",
                                            Printable("a second picture for " + StationWords(row) + ": " + picture.name +
                                                      " was given to it by hand and is used")};
        } else {
            ++result.stationsWithPicture;
        }
        taken[row] = true;
        byHand[row] = chosen;
        takenFrom[row] = picture.name;
        made[row] = png;
        std::string how = decoded.width == options.size && decoded.height == options.size ? "kept as it is"
                          : options.fit == PackFit::kFill ? "cropped to a centred square and scaled"
                                                          : "fitted inside, centred on transparency";
        logoLine[row] = result.report.size();
        say(StationTable[row].stem + std::string(".png"), "logo",
            std::to_string(width) + "x" + std::to_string(height) + " from " + picture.name +
                (chosen ? " (given to it by hand)" : "") + ", " + how + ", " + size + ", for " + StationName(row));
    }

    for (int row = 0; row < kStationCount; ++row) {
        std::string name = StationTable[row].stem + std::string(".png");
        if (taken[row]) {
            result.files.push_back({name, made[row]});
            continue;
        }
        if (options.missing == PackMissing::kLeaveEmpty) {
            say(name, "empty", "no picture for " + StationName(row) + ": left out, so its slot of the strip stays empty");
            continue;
        }
        Image badge;
        std::string error, png;
        if (row < (int)placeholders.size() &&
            DecodePicture(placeholders[(size_t)row], options.size, options.fit, &badge, &error) &&
            EncodePng(FitPicture(badge, options.size, PackFit::kInside), &png, &error)) {
            result.files.push_back({name, png});
            say(name, "placeholder", "no picture for " + StationName(row) + ": the placeholder badge is kept");
        } else {
            say(name, "empty", "no picture for " + StationName(row) + ", and no placeholder badge to keep" +
                                   (error.empty() ? "" : " (" + error + ")") + ": its slot of the strip stays empty");
        }
    }
    return result;
}

PackResult MakePack(const std::vector<PackPicture>& pictures, const std::vector<std::string>& placeholders,
                    const PackOptions& options) {
    return MakePack(pictures.size(), [&](size_t i) { return pictures[i]; }, placeholders, options);
}

std::string PackSummary(const PackResult& pack) {
    int refused = 0, unmatched = 0, ignored = 0, placeholders = 0, empty = 0;
    for (const PackLine& line : pack.report) {
        refused += line.kind == "refused";
        unmatched += line.kind == "unmatched";
        ignored += line.kind == "ignored";
        placeholders += line.kind == "placeholder";
        empty += line.kind == "empty";
    }
    std::string summary = CountWords(pack.stationsWithPicture, "logo made", "logos made");
    if (refused) summary += ", " + CountWords(refused, "picture refused", "pictures refused");
    if (unmatched) summary += ", " + CountWords(unmatched, "picture for no station", "pictures for no station");
    if (ignored) summary += ", " + CountWords(ignored, "picture not used", "pictures not used");
    if (placeholders) summary += ", " + CountWords(placeholders, "placeholder kept", "placeholders kept");
    if (empty) summary += ", " + CountWords(empty, "slot left empty", "slots left empty");
    return summary;
}

std::string PackReportText(const std::vector<PackLine>& report) {
    std::string text;
    for (const PackLine& line : report) text += line.file + ": " + line.kind + ": " + line.message + "\n";
    return text;
}
