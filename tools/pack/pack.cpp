// The pack as a whole: pictures matched to stations, decoded, fitted and encoded, and what
// became of each picture and each station, in words a modder acts on.
#include <stdio.h>
#include <string.h>

#include "codecs/codecs.h"
#include "display/station_table.h"
#include "pack/pack.h"
#include "render/text.h"
#include "report/report.h"

namespace {

// A station's name as the game shows it ("HEAD RADIO"), from the station table.
std::string StationName(int row) { return StationShownName(row); }

// Only the letters A to Z change, whatever the locale, so the bytes of a UTF-8 name pass through
// untouched.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

// The name without its folders and its last extension.
std::string Stem(const std::string& name) {
    // Either slash ends a folder, so "pics\Head Radio.jpg" gives "Head Radio" on any system.
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Only the last extension goes: "head.old.png" becomes "head.old". A name whose only dot comes
    // first, such as ".png", stays whole instead of becoming an empty stem.
    size_t dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Names and reasons may carry any bytes (a file's name, a chunk type read from a hostile file):
// control bytes are shown as \xNN, so that a line of the report stays one whole line.
std::string Printable(const std::string& text) {
    std::string shown;
    // Read as unsigned, the bytes from 0x80 up pass the test below and UTF-8 names stay readable;
    // as negative chars they would be escaped.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            shown += (char)c;
        } else {
            // Room for four characters and the terminator: a newline becomes \x0A.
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

// How a picture came to a station, the strongest first: of two for one station, the stronger
// is used, and of two alike the first.
enum class MatchKind { kByHand, kExactName, kFoldedName };

const char* WhyItWins(MatchKind kind) {
    return kind == MatchKind::kByHand ? " was given to it by hand" : " is named exactly after it";
}

// The stem is the station's stem or name but for case ("HEAD.png", "Head Radio.jpg"), not only
// after folding ("head_radio (1).png").
bool NamedExactly(const std::string& pictureName, int row) {
    std::string stem = Lower(Stem(pictureName));
    return stem == StationTable[row].stem || stem == Lower(StationName(row));
}

std::string StemList() {
    std::string list;
    for (int row = 0; row < kStationCount; ++row) list += std::string(row ? ", " : "") + StationTable[row].stem;
    return list;
}

} // namespace

// A name folded as a modder's names differ from the station's: lower case, without spaces, '-',
// '_' or '.', and without what saving and downloading add at its end.
static std::string FoldPictureName(const std::string& pictureName) {
    std::string stem = Lower(Stem(pictureName));
    // At the end, in any order and as often: spaces, a copy mark "(1)" as browsers name a
    // second download (and "- Copy", "copy 2" as file managers name a copy), a picture
    // extension saved twice ("msx.png.png").
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".jpe", ".gif", ".webp", ".svg", ".avif", ".bmp"};
    static const char* const kCopyMarks[] = {" - copy", " copy"};
    for (bool changed = true; changed;) {
        changed = false;
        while (!stem.empty() && stem.back() == ' ') stem.pop_back(), changed = true;
        size_t open = stem.size() > 2 && stem.back() == ')' ? stem.rfind('(') : std::string::npos;
        if (open != std::string::npos && open + 2 < stem.size() &&
            stem.find_first_not_of("0123456789", open + 1) == stem.size() - 1) {
            stem.erase(open);
            changed = true;
        }
        size_t digits = stem.find_last_not_of("0123456789");
        if (digits != std::string::npos && digits + 1 < stem.size() && stem[digits] == ' ' && digits >= 5 &&
            stem.compare(digits - 5, 5, " copy") == 0) {
            stem.erase(digits); // "copy 2"
            changed = true;
        }
        for (const char* mark : kCopyMarks) {
            size_t length = strlen(mark);
            if (stem.size() > length && stem.compare(stem.size() - length, length, mark) == 0) {
                stem.erase(stem.size() - length);
                changed = true;
            }
        }
        for (const char* extension : kExtensions) {
            size_t length = strlen(extension);
            if (stem.size() > length && stem.compare(stem.size() - length, length, extension) == 0) {
                stem.erase(stem.size() - length);
                changed = true;
            }
        }
    }
    std::string folded;
    for (char c : stem)
        if (c != ' ' && c != '-' && c != '_' && c != '.') folded += c;
    return folded;
}

int MatchStation(const std::string& pictureName) {
    std::string folded = FoldPictureName(pictureName);
    if (folded.empty()) return -1;
    for (int row = 0; row < kStationCount; ++row)
        if (folded == FoldPictureName(StationTable[row].stem) || folded == FoldPictureName(StationName(row))) return row;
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
    MatchKind kindOf[kStationCount] = {};
    std::string takenFrom[kStationCount];
    size_t logoLine[kStationCount] = {};

    for (size_t i = 0; i < count; ++i) {
        const PackPicture picture = pictureAt(i);
        const bool chosen = picture.station >= 0 && picture.station < kStationCount;
        int row = chosen ? picture.station : MatchStation(picture.name);
        if (row < 0) {
            say(picture.name, "unmatched",
                "no station has the stem or name '" + Stem(picture.name) + "': name the picture after a station's stem (" +
                    StemList() + ") or its name (Head Radio.jpg), or give it one by hand");
            continue;
        }
        const MatchKind kind = chosen ? MatchKind::kByHand : NamedExactly(picture.name, row) ? MatchKind::kExactName
                                                                                             : MatchKind::kFoldedName;
        if (taken[row] && kindOf[row] <= kind) {
            say(picture.name, "ignored",
                "a second picture for " + StationWords(row) + ": " + takenFrom[row] +
                    (kindOf[row] < kind                 ? WhyItWins(kindOf[row])
                     : kind == MatchKind::kByHand ? std::string(WhyItWins(kind)) + " first"
                                                  : std::string(" came first")) +
                    " and is used");
            continue;
        }
        Image decoded;
        PictureFacts facts; // the picture's own size, also where it was decoded scaled down, and more
        std::string error = picture.error;
        bool read = error.empty();
        if (read && picture.decoded) {
            decoded = picture.pixels;
            facts.ownWidth = decoded.width;
            facts.ownHeight = decoded.height;
            read = PictureSizeAllowed((uint64_t)(decoded.width > 0 ? decoded.width : 0),
                                      (uint64_t)(decoded.height > 0 ? decoded.height : 0), &error);
        } else if (read) {
            read = DecodePicture(picture.bytes, options.size, options.fit, &decoded, &error, &facts);
        }
        std::string png;
        if (read) read = EncodePng(FitPicture(decoded, options.size, options.fit), &png, &error);
        if (!read) {
            say(picture.name, "refused", error + "; the other pictures are still made");
            continue;
        }
        if (taken[row]) {
            // A picture of a stronger kind displaces the one that came before it.
            result.report[logoLine[row]] = {Printable(takenFrom[row]), "ignored",
                                            Printable("a second picture for " + StationWords(row) + ": " + picture.name +
                                                      WhyItWins(kind) + " and is used")};
        } else {
            ++result.stationsWithPicture;
        }
        taken[row] = true;
        kindOf[row] = kind;
        takenFrom[row] = picture.name;
        made[row] = png;
        std::string how = decoded.width == options.size && decoded.height == options.size ? "kept as it is"
                          : options.fit == PackFit::kFill ? "cropped to a centred square and scaled"
                                                          : "fitted inside, centred on transparency";
        logoLine[row] = result.report.size();
        say(StationTable[row].stem + std::string(".png"), "logo",
            std::to_string(facts.ownWidth) + "x" + std::to_string(facts.ownHeight) + " from " + picture.name +
                (chosen ? " (given to it by hand)" : "") + PictureFactWords(facts) + ", " + how + ", " + size + ", for " + StationName(row));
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
    // Capturing by reference is sound because the other overload makes all its calls before it
    // returns.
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
