// The settings report: the file is cut into the pieces the plug-in's reader gets (fgets into 256
// bytes) and each piece goes through the plug-in's own ApplySettingsLine. What a piece changed is
// seen by applying it to two states that differ in every setting: a setting the piece sets ends
// equal in both, one it leaves alone keeps the two different values. Why a line changed nothing
// is found the same way, by applying a mended copy of it (no byte-order mark, no spaces around
// the '=') and looking at what that would have set.
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "display/strip_layout.h"
#include "report/key_suggestion.h"
#include "report/report.h"
#include "report/setting_text.h"
#include "report/text_form.h"
#include "settings/settings.h"

namespace {

enum class Type { kFloat, kInt, kBool, kText };

struct Setting {
    const char* key;
    Type type;
    void* variable;
    size_t size;
};

// The plug-in's settings, as its table lists them.
#define REPORT_SETTING(key, kind, ...) {#key, Type::k##kind, &key, sizeof(key)},
const Setting kSettings[kSettingCount] = {SETTINGS_TABLE(REPORT_SETTING)};
#undef REPORT_SETTING

// All fifteen settings' bytes.
struct State {
    unsigned char bytes[kSettingCount][64];
};

State Capture() {
    State state = {};
    for (int i = 0; i < kSettingCount; ++i) memcpy(state.bytes[i], kSettings[i].variable, kSettings[i].size);
    return state;
}

void Restore(const State& state) {
    for (int i = 0; i < kSettingCount; ++i) memcpy(kSettings[i].variable, state.bytes[i], kSettings[i].size);
}

bool SameValue(int i, const State& a, const State& b) {
    if (kSettings[i].type == Type::kText) return strcmp((const char*)a.bytes[i], (const char*)b.bytes[i]) == 0;
    return memcmp(a.bytes[i], b.bytes[i], kSettings[i].size) == 0;
}

// The settings as the library was loaded: the built-in defaults.
const State kDefaults = Capture();

// Two states that differ in every setting. Floats are NaNs, which the number reader never gives.
State Probe(int which) {
    State state = {};
    for (int i = 0; i < kSettingCount; ++i) {
        switch (kSettings[i].type) {
        case Type::kFloat: {
            uint32_t bits = 0x7fc00001u + (uint32_t)which;
            memcpy(state.bytes[i], &bits, 4);
            break;
        }
        case Type::kInt: {
            int32_t value = 0x5a5a5a5a + which;
            memcpy(state.bytes[i], &value, 4);
            break;
        }
        case Type::kBool: state.bytes[i][0] = (unsigned char)which; break;
        case Type::kText: state.bytes[i][0] = (unsigned char)(1 + which); break;
        }
    }
    return state;
}

// Hands the piece to the plug-in's reader as fgets would leave it: its bytes and a NUL.
void Apply(const std::string& piece) {
    char line[256];
    size_t length = piece.size() < 255 ? piece.size() : 255;
    memcpy(line, piece.data(), length);
    line[length] = 0;
    ApplySettingsLine(line);
}

// The setting a piece sets, or -1. Leaves the settings as the probe left them; callers save them.
int SettingSetBy(const std::string& piece) {
    static const State a = Probe(0), b = Probe(1);
    Restore(a);
    Apply(piece);
    State afterA = Capture();
    Restore(b);
    Apply(piece);
    State afterB = Capture();
    for (int i = 0; i < kSettingCount; ++i)
        if (SameValue(i, afterA, afterB)) return i;
    return -1;
}

// Shows bytes a person can read: printable ASCII as it is, the rest as \xNN.
std::string Shown(const std::string& bytes, size_t limit = 60) {
    std::string text;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        unsigned char c = (unsigned char)bytes[i];
        if (c >= 32 && c < 127) {
            text += (char)c;
        } else {
            char escaped[8];
            snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            text += escaped;
        }
    }
    if (bytes.size() > limit) text += "...";
    return text;
}

std::string ValueText(const State& state, int i) {
    switch (kSettings[i].type) {
    case Type::kText: return Shown((const char*)state.bytes[i], 64);
    default: return SettingValueText(i, state.bytes[i]);
    }
    return "";
}

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A no-break space (C2 A0 in UTF-8), as text copied from a web page has: a space to a person,
// two bytes of a key or value to the plug-in.
const char kNoBreakSpace[] = "\xC2\xA0";

// Without the spaces, tabs and no-break spaces at either end.
std::string Trimmed(std::string text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string& space : {std::string(" "), std::string("\t"), std::string(kNoBreakSpace)}) {
            if (text.compare(0, space.size(), space) == 0) text.erase(0, space.size()), trimmed = true;
            if (text.size() >= space.size() && text.compare(text.size() - space.size(), space.size(), space) == 0)
                text.erase(text.size() - space.size()), trimmed = true;
        }
    }
    return text;
}

// A key as a warning quotes it ("' Y'"), saying what a no-break space in it is.
std::string KeyShown(const std::string& key) {
    return "'" + Shown(key) + "'" + (key.find(kNoBreakSpace) != std::string::npos ? " (\\xC2\\xA0 is a no-break space, as text "
                                                                                    "copied from a web page has)" : "");
}

const char kBom[] = "\xEF\xBB\xBF";

// The part of a value that the number reader leaves unread: what follows an optional '-', the
// digits and a '.' with digits after it (a lone '.' after the digits is no word's worth).
std::string UnreadPart(const std::string& value) {
    auto digitsFrom = [&](size_t at) {
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') ++at;
        return at;
    };
    size_t end = digitsFrom(!value.empty() && value[0] == '-' ? 1 : 0);
    if (end + 1 < value.size() && value[end] == '.' && value[end + 1] >= '0' && value[end + 1] <= '9')
        end = digitsFrom(end + 1);
    std::string rest = value.substr(end);
    return rest == "." ? "" : rest;
}

// Why a whole-number setting holds other than the number written (digits, a '.' fraction), or
// "" when it holds that number without its fraction's zeros.
std::string WholeNumberKept(const std::string& number, const unsigned char* stored) {
    int32_t kept;
    memcpy(&kept, stored, sizeof(kept));
    double meant = strtod(number.c_str(), nullptr);
    double whole = trunc(meant);
    if (whole > 2147483647.0 || whole < -2147483648.0)
        return "beyond the largest whole number the plug-in keeps, " + std::string(whole > 0 ? "2147483647" : "-2147483648");
    if (whole != (double)kept)
        return "the plug-in adds up the digits in single precision, which holds whole numbers exactly only up to 16777216";
    if (meant != whole) return "the plug-in keeps whole numbers only and drops the fraction";
    return "";
}

bool Digits(const std::string& text, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// What a modder meant by a value that the plug-in's reader takes otherwise, written as the
// reader takes it: 0,2 as 0.2, 1e3 as 1000, +5 as 5, yes as 1; `why` says why the reader takes
// the value as written otherwise ("the plug-in reads no exponent"), `asRead` what it makes of it.
// No text when nothing better is known; a text is only a candidate, which Fix below holds to the
// plug-in's reader.
struct Meant {
    std::string text, why, written, asRead;
    double number = 0;
};

// A value in quotes, as some INI files write them ("0.2", 'mypack'), without its quotes.
std::string Unquoted(const std::string& value) {
    bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    return quoted ? Trimmed(value.substr(1, value.size() - 2)) : value;
}

Meant MeantValue(int setting, std::string value) {
    value = Trimmed(WithoutLineEnd(value.substr(0, value.find(';'))));
    Meant meant;
    if (value.empty()) return meant;
    if (kSettings[setting].type == Type::kText) {
        if (value.find_first_of(" \t\r") == std::string::npos) meant.text = Unquoted(value);
        return meant;
    }
    meant.written = value;
    if (Unquoted(value) != value) {
        value = Unquoted(value);
        meant.why = "the plug-in takes quotes as part of the value";
    }
    meant.asRead = SettingNumberText(ReadSettingNumber(value.c_str()));
    std::string lower;
    for (char c : value) lower += (char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (kSettings[setting].type == Type::kBool) {
        for (const char* yes : {"yes", "true", "on"})
            if (lower == yes) meant.text = "1", meant.number = 1;
        for (const char* no : {"no", "false", "off"})
            if (lower == no) meant.text = "0", meant.number = 0;
        if (!meant.text.empty()) {
            meant.why = "the plug-in reads numbers only";
            return meant;
        }
    }
    std::string number = value;
    if (number[0] == '+') {
        number.erase(0, 1);
        meant.why = "the plug-in reads no '+'";
    }
    size_t comma = number.find(',');
    size_t start = !number.empty() && number[0] == '-' ? 1 : 0;
    if (comma != std::string::npos && (comma == start || Digits(number, start, comma)) && Digits(number, comma + 1, number.size())) {
        number[comma] = '.';
        meant.why = "the plug-in reads a comma as the end of the number";
    }
    char* end = nullptr;
    double x = strtod(number.c_str(), &end);
    if (number.empty() || *end != 0 || !isfinite(x) || number.find_first_of(" \txXpP") != std::string::npos) return Meant();
    size_t point = number.find('.');
    bool plain = (point == std::string::npos ? Digits(number, start, number.size())
                                             : (point == start || Digits(number, start, point)) && Digits(number, point + 1, number.size()));
    if (!plain && meant.why.empty()) meant.why = "the plug-in reads no exponent";
    meant.number = x;
    switch (kSettings[setting].type) {
    case Type::kFloat: meant.text = plain ? number : SettingNumberText((float)x); break;
    case Type::kInt:
        if (x != trunc(x) || fabs(x) > 16777216.0) return Meant();
        meant.text = std::to_string((long long)x);
        break;
    case Type::kBool: meant.text = x != 0 ? "1" : "0"; break;
    case Type::kText: break;
    }
    return meant;
}

// Whether a state holds `meant` in the setting: a float within a few units of its last place (the
// reader's single-precision steps), a whole number or a boolean exactly, the folder's text.
bool Holds(const State& state, int setting, const Meant& meant) {
    const unsigned char* bytes = state.bytes[setting];
    switch (kSettings[setting].type) {
    case Type::kFloat: {
        float value;
        memcpy(&value, bytes, sizeof(value));
        return fabs((double)value - meant.number) <= 4e-7 * fabs(meant.number) + 1e-30;
    }
    case Type::kInt: {
        int32_t value;
        memcpy(&value, bytes, sizeof(value));
        return (double)value == meant.number;
    }
    case Type::kBool: return (bytes[0] != 0) == (meant.number != 0);
    case Type::kText: return meant.text == (const char*)bytes;
    }
    return false;
}

// The line to write for the setting and its meant value, "Size=0.2", when the plug-in's own
// reader, given that line, sets this setting to the value meant; "" otherwise.
std::string Fix(int setting, const Meant& meant) {
    if (meant.text.empty()) return "";
    const State before = Capture();
    std::string line = std::string(kSettings[setting].key) + "=" + meant.text;
    bool holds = SettingSetBy(line) == setting && Holds(Capture(), setting, meant);
    Restore(before);
    return holds ? line : "";
}

// For a line that changes nothing, the line to write and why the value as written would read
// otherwise: "Size=0.2 (the plug-in reads a comma as the end of the number, so 0,2 would read as
// 0)"; "" when no line is known to read as meant.
std::string FixAndWhy(int setting, const std::string& value) {
    Meant meant = MeantValue(setting, value);
    std::string fix = Fix(setting, meant);
    if (fix.empty() || meant.why.empty()) return fix;
    return fix + " (" + meant.why + ", so " + Shown(meant.written) + " would read as " + meant.asRead + ")";
}

// "; write Size=0.2 (...)" as above, or `otherwise`.
std::string WriteFix(int setting, const std::string& value, const std::string& otherwise = "") {
    std::string fix = FixAndWhy(setting, value);
    return fix.empty() ? otherwise : "; write " + fix;
}

// For a value read otherwise than meant: ", as the plug-in reads no exponent; write Time=1000",
// or the reader's rule for numbers when nothing better is known.
std::string ReadFix(int setting, const std::string& value) {
    Meant meant = MeantValue(setting, value);
    std::string fix = Fix(setting, meant);
    if (fix.empty() || meant.why.empty()) return " (only '-', digits and a '.' fraction are)" + (fix.empty() ? "" : "; write " + fix);
    return ", as " + meant.why + "; write " + fix;
}

// The setting a key names, ignoring case as the plug-in does, or -1.
int SettingNamed(const std::string& key) {
    const State before = Capture();
    int setting = key.empty() ? -1 : SettingSetBy(key + "=1");
    Restore(before);
    return setting;
}

// The plug-in's reading of a file, piece by piece: the settings it ends with and the line that
// last set each. The report's reader builds on it; the preview takes only this.
struct PluginReading {
    State state = kDefaults;
    int lastLine[kSettingCount] = {};

    // One piece through the plug-in's reader; returns the setting it set, or -1.
    int Take(const std::string& piece, int line) {
        int setting = SettingSetBy(piece);
        Restore(state);
        Apply(piece);
        state = Capture();
        if (setting >= 0) lastLine[setting] = line;
        return setting;
    }

    ReadSettings Result() const {
        ReadSettings read;
#define READ_SETTING(key, ...)                                              \
        memcpy(&read.key, state.bytes[kSetting##key], sizeof(read.key));   \
        read.line.key = lastLine[kSetting##key];
        SETTINGS_TABLE(READ_SETTING)
#undef READ_SETTING
        return read;
    }
};

// Cuts bytes as the plug-in's fgets does (pieces of at most 255 bytes, each ending after a line
// feed if one comes sooner) and hands each to take with its line and the column it starts at.
template <class Take>
void CutIntoPieces(const std::string& bytes, Take take) {
    int line = 1;
    size_t column = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t feed = bytes.find('\n', at);
        size_t end = feed == std::string::npos ? bytes.size() : feed + 1;
        if (end - at > 255) end = at + 255;
        take(bytes.substr(at, end - at), line, column);
        if (bytes[end - 1] == '\n') {
            ++line;
            column = 0;
        } else {
            column += end - at;
        }
        at = end;
    }
}

struct Reader : PluginReading {
    std::string file;
    TextForm form;
    std::vector<ReportLine> lines;
    // Every line that set something, for the ones a later line overrides.
    struct Set {
        int setting, line;
        size_t report; // index of the place in lines where an override note goes
        std::string text;
    };
    std::vector<Set> sets;

    void Say(ReportKind kind, int line, const std::string& message) { lines.push_back({kind, file, line, message}); }

    // A file in UTF-16 or UTF-32, or one read as a single line, is told once, in its own warning,
    // not line by line: what the plug-in makes of its pieces is of no use to the modder.
    bool Garbled() const { return form.wide != WideText::kNone || form.carriageReturnsOnly; }

    // One piece as fgets returns it; column is where it starts in its line (0, 255, 510 ...).
    void Piece(const std::string& piece, int line, size_t column) {
        size_t nul = piece.find('\0');
        std::string seen = piece.substr(0, nul); // what the reader sees: up to the first NUL
        std::string text = WithoutLineEnd(seen);
        int setting = Take(piece, line);

        std::string where = column > 0 ? "bytes " + std::to_string(column + 1) + "-" +
                                             std::to_string(column + WithoutLineEnd(piece).size()) + " of the line"
                                       : "";
        if (column > 0) {
            if (Blank(seen)) return;
            std::string read = "past the 255 bytes the plug-in reads at once, so it reads them as a line of its own";
            if (setting >= 0)
                Say(ReportKind::kWarning, line, where + " (" + Shown(text) + ") are " + read + ", and they set " +
                                                    kSettings[setting].key + "=" + ValueText(state, setting));
            else if (!Garbled())
                Say(ReportKind::kIgnored, line, where + " (" + Shown(text) + ") are " + read + "; they change nothing");
        }
        bool hidden = nul != std::string::npos && !Blank(piece.substr(nul));
        if (hidden && (setting >= 0 || !Garbled()))
            Say(setting >= 0 ? ReportKind::kWarning : ReportKind::kIgnored, line,
                "a NUL byte at byte " + std::to_string(column + nul + 1) + ": the plug-in reads the line only up to it" +
                    (setting >= 0 ? "" : ", so this line changes nothing"));
        // A carriage return that ends no line: the plug-in reads on to the line feed.
        size_t cr = text.find('\r');
        if (cr != std::string::npos && !Blank(text.substr(cr)) && !Garbled())
            Say(ReportKind::kWarning, line, "a carriage return without a line feed after '" + Shown(text.substr(0, cr)) +
                                                "': the plug-in ends a line only at a line feed, so '" + Shown(text.substr(cr + 1)) +
                                                "' is part of this line and changes nothing; put it on a line of its own");

        if (setting >= 0) {
            Setting s = kSettings[setting];
            sets.push_back({setting, line, lines.size(), text});
            std::string rawValue = text.substr(text.find('=') + 1);
            std::string value = ValueText(state, setting);
            if (s.type == Type::kText) {
                // The folder's bytes are the start of the value's; what follows them was dropped. A
                // ';' starts a comment, also after spaces; a space alone ends the name early.
                const size_t kept = strlen((const char*)state.bytes[setting]);
                std::string dropped = rawValue.substr(kept);
                bool comment = Trimmed(dropped).empty() || Trimmed(dropped)[0] == ';';
                if (!dropped.empty() && (kept == 63 || !comment)) {
                    char next = dropped[0];
                    if (kept == 63)
                        Say(ReportKind::kWarning, line, std::string(s.key) + " is cut to its first 63 bytes: " + value);
                    else
                        Say(ReportKind::kWarning, line, std::string(s.key) + "=" + value + ": the name ends at the " +
                                                            (next == ' ' ? "space" : "carriage return") +
                                                            ", '" + Shown(dropped) + "' is dropped");
                }
                // Quotes and no-break spaces are part of the name to the plug-in.
                std::string folder = (const char*)state.bytes[setting], meantFolder = Trimmed(Unquoted(folder));
                if (kept < 63 && meantFolder != folder && !meantFolder.empty()) {
                    Meant meant;
                    meant.text = meantFolder;
                    std::string fix = Fix(setting, meant);
                    Say(ReportKind::kWarning, line, std::string(s.key) + "=" + value + " keeps its " +
                                                        (Unquoted(folder) != folder ? "quotes" : "no-break spaces (\\xC2\\xA0)") +
                                                        ": the plug-in looks for the logos in texdb/" + value + "/" +
                                                        (fix.empty() ? "" : "; write " + fix));
                }
            } else {
                std::string cut = rawValue.substr(0, rawValue.find_first_of(" ;\r"));
                if (cut.empty())
                    Say(ReportKind::kWarning, line, std::string(s.key) + " has no value (a space or ';' right after '=' ends it), "
                                                    "which reads as 0: " + s.key + "=" + value + WriteFix(setting, rawValue));
                else if (!UnreadPart(cut).empty())
                    Say(ReportKind::kWarning, line, std::string(s.key) + "=" + Shown(cut) + " reads as " + value + ": '" +
                                                        Shown(UnreadPart(cut)) + "' is no part of a number" + ReadFix(setting, cut));
                else if (s.type == Type::kFloat && isinf(ReadSettingNumber(cut.c_str())))
                    Say(ReportKind::kWarning, line, std::string(s.key) + "=" + Shown(cut) + " reads as " +
                                                        (cut[0] == '-' ? "minus " : "") +
                                                        "infinity: the number is beyond the largest the plug-in keeps, about 3.4 x 10^38");
                else if (s.type == Type::kInt && !WholeNumberKept(cut, state.bytes[setting]).empty())
                    Say(ReportKind::kWarning, line, std::string(s.key) + "=" + Shown(cut) + " reads as " + value + ": " +
                                                        WholeNumberKept(cut, state.bytes[setting]));
            }
            return;
        }
        if (column > 0 || hidden || Blank(seen) || Garbled()) return;
        Why(text, line);
    }

    // Why a line at the start of a physical line changed nothing.
    void Why(const std::string& text, int line) {
        // A byte-order mark is the start of the file's first line, as the plug-in reads it.
        bool bom = text.compare(0, 3, kBom) == 0;
        std::string body = bom ? text.substr(3) : text;
        if (Blank(body)) return;
        std::string afterMark = bom ? ", after a byte-order mark, which does no harm before it" : "";
        if (body[0] == ';') {
            int would = SettingSetBy(body.substr(1));
            Restore(state);
            Say(ReportKind::kIgnored, line, "a comment ('" + Shown(body.substr(0, 30)) + "')" + afterMark +
                                                (would >= 0 ? ": the " + std::string(kSettings[would].key) + " in it changes nothing" : ""));
            return;
        }
        if (body[0] == '[') {
            Say(ReportKind::kIgnored, line, "a section header (" + Shown(body) + ")" + afterMark +
                                                ": sections mean nothing to the plug-in, keys count wherever they stand");
            return;
        }
        // Meant as a comment, and as harmless as one: no key starts so.
        std::string lead = Trimmed(body);
        size_t mark = lead[0] == '#' || lead[0] == ';' ? 1 : lead.compare(0, 2, "//") == 0 ? 2 : 0;
        if (mark) {
            Say(ReportKind::kIgnored, line, "'" + Shown(body.substr(0, 30)) + "': the plug-in takes only a ';' as the first byte of "
                                                "a line as a comment, but no key starts with '" + lead.substr(0, mark) +
                                                "', so this line changes nothing, as a comment would");
            return;
        }
        size_t equals = body.find('=');
        if (equals == std::string::npos) {
            NoEquals(body, line);
            return;
        }
        std::string key = body.substr(0, equals), value = body.substr(equals + 1);
        std::string bare = Trimmed(key);
        if (bare.empty()) {
            Say(ReportKind::kIgnored, line, "no key before the '='");
            return;
        }
        int named = SettingNamed(bare);
        if (named < 0) {
            UnknownKey(bare, value, line);
            return;
        }
        std::string shownKey = Shown(bom ? text.substr(0, equals + 3) : key);
        if (bom) {
            Say(ReportKind::kWarning, line, "a byte-order mark (EF BB BF, as an editor's \"UTF-8 with BOM\" writes it) before the key makes '" +
                                                shownKey + "' a key the plug-in does not know, so this " + kSettings[named].key +
                                                " changes nothing; save the file as UTF-8 without the mark, or let it begin with a line "
                                                "the mark does no harm to, such as [Dialglyphs]" +
                                                (bare != key ? WriteFix(named, value) : ""));
            return;
        }
        if (bare != key) {
            Say(ReportKind::kWarning, line, "spaces around the '=' or before the key make " + KeyShown(key) +
                                                " a key the plug-in does not know, so this line changes nothing" +
                                                WriteFix(named, value, "; write the key and its value with no space around the '='"));
            return;
        }
        // A known key, written as it should be, that set nothing: Folder with no value.
        if (named != kSettingFolder) return;
        Say(ReportKind::kWarning, line, "Folder has no value (a space or ';' right after '=' ends it), so Folder stays " +
                                            ValueText(state, kSettingFolder) + WriteFix(named, value));
    }

    // A line without '=': a setting when it begins with a key ("Size 0.2", "Size: 0.2").
    void NoEquals(const std::string& body, int line) {
        std::string trimmed = Trimmed(body);
        size_t letters = 0;
        while (letters < trimmed.size() && isalpha((unsigned char)trimmed[letters])) ++letters;
        int named = SettingNamed(trimmed.substr(0, letters));
        std::string rest = trimmed.substr(letters);
        if (named < 0 || (!rest.empty() && rest.find_first_of(" \t:") != 0)) {
            Say(ReportKind::kIgnored, line, "no '=' in '" + Shown(body) + "': not a setting");
            return;
        }
        rest = Trimmed(rest.substr(rest.find_first_not_of(" \t:") == std::string::npos ? rest.size() : rest.find_first_not_of(" \t:")));
        std::string fix = WriteFix(named, rest);
        if (!rest.empty() && fix.empty()) { // words after the key: a note, not a value
            Say(ReportKind::kIgnored, line, "no '=' in '" + Shown(body) + "': not a setting");
            return;
        }
        Say(ReportKind::kWarning, line, "no '=' in '" + Shown(body) + "', so this line changes nothing" +
                                            (fix.empty() ? "; write its value after an '=', as in " + std::string(kSettings[named].key) +
                                                               "=" + ValueText(kDefaults, named)
                                                         : fix));
    }

    // A key that is no setting, and the setting it was likely meant to be.
    void UnknownKey(const std::string& key, const std::string& value, int line) {
        std::vector<int> likely = LikelyKeys(key);
        std::string message = Shown(key) + " is no setting, so this line changes nothing; ";
        if (likely.empty()) {
            std::vector<int> all;
            for (int i = 0; i < kSettingCount; ++i) all.push_back(i);
            message += "the settings are " + KeysInWords(all, "and");
        } else {
            message += "did you mean " + KeysInWords(likely, "or") + "?";
            std::string fix = likely.size() == 1 ? FixAndWhy(likely[0], value) : "";
            if (!fix.empty()) message += " Then write " + fix;
        }
        lines.push_back({ReportKind::kWarning, file, line, message, true});
    }

    // Notes for lines a later line of the same key overrides, each before that line's warnings.
    void Overrides() {
        for (auto set = sets.rbegin(); set != sets.rend(); ++set) {
            if (lastLine[set->setting] == set->line) continue;
            lines.insert(lines.begin() + (long)set->report,
                         {ReportKind::kIgnored, file, set->line,
                          Shown(set->text) + " is overridden by line " + std::to_string(lastLine[set->setting]) +
                              " (the last line of a key counts)"});
        }
    }

    // The file's encoding or line ends, told once, before everything else.
    void TextFormWarning() {
        std::string read;
        for (int i = 0; i < kSettingCount; ++i)
            if (lastLine[i]) read += (read.empty() ? "" : ", ") + std::string(kSettings[i].key) + "=" + ValueText(state, i);
        std::string outcome = read.empty() ? "it changes nothing" : "of all it holds only " + read + " takes effect";
        std::string message;
        if (form.wide != WideText::kNone) {
            bool utf16 = form.wide == WideText::kUtf16LittleEndian || form.wide == WideText::kUtf16BigEndian;
            std::string notepad = form.wide == WideText::kUtf16LittleEndian ? ", as Notepad saves it as \"Unicode\""
                                : form.wide == WideText::kUtf16BigEndian    ? ", as Notepad saves it as \"Unicode big endian\""
                                                                            : "";
            message = "the file is " + WideTextName(form) + notepad + ": the plug-in reads single bytes and finds " +
                      (utf16 ? "a NUL byte beside each letter" : "three NUL bytes beside each letter") + ", so " + outcome +
                      "; save it as UTF-8 or plain text (ANSI) instead";
        } else if (form.carriageReturnsOnly) {
            message = "the lines end in a carriage return alone (CR, as old Mac editors end them): the plug-in ends a line only "
                      "at a line feed and reads the whole file as one line, so " + outcome +
                      "; save it with Windows (CR LF) or Unix (LF) line ends";
        } else {
            return;
        }
        lines.insert(lines.begin(), {ReportKind::kWarning, file, 0, message});
    }
};

// Whether the logos drawn reach past the screen's left or right edge.
bool OffScreen(const StripAtRest& strip, float screenWidth) {
    return strip.count > 0 && (strip.leftEdge < 0.0f || strip.rightEdge > screenWidth);
}

// A huge Size (forty digits read as infinity) makes sizes no count of pixels can give.
std::string Pixels(float value) {
    if (value != value) return "no number of px"; // infinity times a SideScale of 0
    if (isinf(value)) return value > 0 ? "infinitely many px" : "minus infinitely many px";
    if (fabsf(value) < 1e9f) return std::to_string((long)lroundf(value)) + " px";
    char text[64];
    snprintf(text, sizeof(text), "%.0f px", (double)value);
    return text;
}

std::string Span(const StripAtRest& strip) {
    return Pixels(strip.rightEdge - strip.leftEdge) + " (from " + Pixels(strip.leftEdge) + " to " + Pixels(strip.rightEdge) + ")";
}

// The width of the logos drawn, with and without the MP3 player in the ring when they differ
// (on one side only: the ring without it is one station shorter).
std::string SpanText(const StripAtRest& withoutMp3, const StripAtRest& withMp3) {
    if (Span(withoutMp3) == Span(withMp3)) return "the logos drawn span " + Span(withoutMp3);
    return "the logos drawn span " + Span(withMp3) + " with the MP3 player in the ring and " + Span(withoutMp3) + " without it";
}

// A ring's station count in words ("ten"), as the strip's warning names it; digits past twenty.
std::string RingCountWord(bool mp3) {
    static const char* const names[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                                        "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                        "eighteen", "nineteen", "twenty"};
    int32_t ring[kStationCount];
    int count = BuildStationRing(mp3, ring);
    return count < (int)(sizeof(names) / sizeof(names[0])) ? names[count] : std::to_string(count);
}

// How many logos stand on either side of the centre.
std::string SidesText(const StripAtRest& strip) {
    if (strip.left == strip.right) return CountWords(strip.left, "logo", "logos") + " on each side";
    return CountWords(strip.left, "logo", "logos") + " on the left and " + std::to_string(strip.right) + " on the right, lopsided";
}

} // namespace

std::vector<ReportLine> SettingsReport(const std::string& fileName, const std::string& bytes, int screenWidth,
                                       int screenHeight, ReadSettings* read) {
    const State before = Capture();
    Reader reader;
    reader.file = fileName;
    reader.form = InspectTextForm(bytes);
    CutIntoPieces(bytes, [&](const std::string& piece, int line, size_t column) { reader.Piece(piece, line, column); });
    reader.Overrides();
    reader.TextFormWarning();
    Restore(before);

    std::vector<ReportLine> report;
    const State& s = reader.state;
    for (int i = 0; i < kSettingCount; ++i)
        report.push_back({ReportKind::kValue, fileName, reader.lastLine[i],
                          std::string(kSettings[i].key) + "=" + ValueText(s, i) + (reader.lastLine[i] ? "" : " (default)")});
    report.insert(report.end(), reader.lines.begin(), reader.lines.end());

    const ReadSettings r = reader.Result();
    const int* l = reader.lastLine;
    if (read) *read = r;

    // What the values draw on this screen, as the strip's layout places it.
    auto warn = [&](int at, const std::string& message) {
        report.push_back({ReportKind::kWarning, fileName, at, message});
    };
    auto named = [&](int i) {
        return std::string(kSettings[i].key) + "=" + ValueText(s, i) + (l[i] ? " (line " + std::to_string(l[i]) + ")" : " (default)");
    };
    // Before the strip's warnings: it changes what the preview and the studio show.
    if (FolderLeavesTexdb(r.Folder))
        warn(l[kSettingFolder], named(kSettingFolder) + " leaves the texdb folder: the plug-in looks for the logos in texdb/" +
                                    ValueText(s, kSettingFolder) + "/, outside it; the preview and the studio lay logos out only "
                                    "inside texdb, so they leave every slot empty");
    std::string screen = " on the " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + " screen";
    const auto px = Pixels;
    float sw = (float)screenWidth, sh = (float)screenHeight;
    float L = r.Size * sh, S = L * r.SideScale;
    float top = sh * r.Y, bottom = top + L;
    // The logos drawn at rest, for the ring without the MP3 player and with it.
    const StripAtRest withoutMp3 = StripDrawnAtRest(screenWidth, screenHeight, r.Size, r.Y, r.Gap, r.SideScale, r.Side, r.SideAlpha, false);
    const StripAtRest withMp3 = StripDrawnAtRest(screenWidth, screenHeight, r.Size, r.Y, r.Gap, r.SideScale, r.Side, r.SideAlpha, true);
    bool drawn = r.Side >= 0 && L > 0.0f;
    if (r.Side < 0) warn(l[kSettingSide], named(kSettingSide) + ": below 0, nothing is drawn, not even the current station's logo");
    if (!(L > 0.0f)) warn(l[kSettingSize], named(kSettingSize) + ": the logos have no size, nothing is drawn");
    else if (L < 1.0f) warn(l[kSettingSize], named(kSettingSize) + ": the centre logo is under a pixel" + screen);
    if (drawn) {
        if (top >= sh || bottom <= 0.0f)
            warn(l[kSettingY], named(kSettingY) + " with " + named(kSettingSize) + ": the logos stand " + (top >= sh ? "below" : "above") +
                           " the screen (top edge at " + px(top) + ")" + screen + ", nothing shows");
        else if (top < 0.0f || bottom > sh)
            warn(l[kSettingY], named(kSettingY) + " with " + named(kSettingSize) + ": the logos run off the " + (top < 0.0f ? "top" : "bottom") +
                           " of the screen (from " + px(top) + " to " + px(bottom) + ")" + screen);
        if (L > sw)
            warn(l[kSettingSize], named(kSettingSize) + ": the centre logo (" + px(L) + ") is wider than the screen" + screen);
        else if (OffScreen(withoutMp3, sw) || OffScreen(withMp3, sw))
            warn(l[kSettingSide], named(kSettingSide) + " with " + named(kSettingSize) + ", " + named(kSettingSideScale) + ", " + named(kSettingGap) + ": " +
                           SpanText(withoutMp3, withMp3) + ", wider than the screen" + screen + ", so the outer logos are cut off");
        if (r.Side >= 1 && withMp3.count > 1 &&
            (withoutMp3.left != withoutMp3.right || withMp3.left != withMp3.right || withMp3.left < r.Side))
            warn(l[kSettingSide], named(kSettingSide) + ": the strip draws each station of the ring once: without the MP3 player (" +
                           RingCountWord(false) + " stations) " + SidesText(withoutMp3) + "; with it (" + RingCountWord(true) + ") " +
                           SidesText(withMp3) + (withMp3.left < r.Side ? ", never the " + std::to_string(r.Side) + " asked for" : ""));
        if (r.Side >= 1 && r.SideAlpha <= 0) warn(l[kSettingSideAlpha], named(kSettingSideAlpha) + ": the side logos are invisible");
        if (r.Side >= 1 && r.SideAlpha > 255) warn(l[kSettingSideAlpha], named(kSettingSideAlpha) + ": above 255, the side logos are drawn solid");
        if (r.Side >= 1 && !(S > 0.0f)) warn(l[kSettingSideScale], named(kSettingSideScale) + ": the side logos have no size, only the centre logo shows");
    }
    if (r.Time >= 1 && r.FadeIn >= r.Time)
        warn(l[kSettingTime] ? l[kSettingTime] : l[kSettingFadeIn], named(kSettingTime) + " ends before the fade-in, " + named(kSettingFadeIn) +
                                     ", is done: the strip never shows at full strength");
    if (r.Time < 0) warn(l[kSettingTime], named(kSettingTime) + ": below 0 counts as 0, the strip stays as long as the game shows the station name");
    return report;
}

ReadSettings ReadSettingsText(const std::string& bytes) {
    const State before = Capture();
    PluginReading reading;
    CutIntoPieces(bytes, [&](const std::string& piece, int line, size_t) { reading.Take(piece, line); });
    Restore(before);
    return reading.Result();
}

bool FolderLeavesTexdb(const std::string& folder) { return ("/" + folder + "/").find("/../") != std::string::npos; }
