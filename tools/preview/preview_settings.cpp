#include "preview/preview_settings.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

#include "preview/files.h"

namespace {

bool KeyIs(const std::string& key, const char* name) {
    if (key.size() != strlen(name)) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (tolower((unsigned char)key[i]) != tolower((unsigned char)name[i])) return false;
    return true;
}

// Digits gathered in single precision, as the plug-in does.
float ReadNumber(const std::string& value) {
    size_t i = 0;
    bool negative = !value.empty() && value[0] == '-';
    if (negative) ++i;
    float x = 0.0f;
    for (; i < value.size() && isdigit((unsigned char)value[i]); ++i) {
        volatile float shifted = x * 10.0f;
        x = (float)(value[i] - '0') + shifted;
    }
    if (i + 1 < value.size() && value[i] == '.' && isdigit((unsigned char)value[i + 1])) {
        float weight = 0.1f;
        for (++i; i < value.size() && isdigit((unsigned char)value[i]); ++i) {
            volatile float digit = (float)(value[i] - '0') * weight;
            x = x + digit;
            weight = weight * 0.1f;
        }
    }
    return negative ? -x : x;
}

void ApplyLine(const std::string& line, int number, PreviewSettings* settings) {
    if (line.empty() || line[0] == ';' || line[0] == '[') return;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    value.resize(value.find_first_of("\n\r ;") == std::string::npos ? value.size() : value.find_first_of("\n\r ;"));
    if (KeyIs(key, "Folder")) {
        if (!value.empty()) {
            settings->folder = value.substr(0, 63);
            settings->folderLine = number;
        }
        return;
    }
    if (KeyIs(key, "Size")) settings->size = ReadNumber(value);
    else if (KeyIs(key, "Y")) settings->y = ReadNumber(value);
    else if (KeyIs(key, "Gap")) settings->gap = ReadNumber(value);
    else if (KeyIs(key, "SideScale")) settings->sideScale = ReadNumber(value);
}

} // namespace

void ParsePreviewSettings(const std::string& text, PreviewSettings* settings) {
    // Pieces of at most 255 bytes, each ending after a line feed if one comes sooner.
    int number = 1;
    size_t at = 0;
    while (at < text.size()) {
        size_t feed = text.find('\n', at);
        size_t end = feed == std::string::npos ? text.size() : feed + 1;
        if (end - at > 255) end = at + 255;
        std::string piece = text.substr(at, end - at);
        size_t nul = piece.find('\0');
        if (nul != std::string::npos) piece.resize(nul); // the plug-in's reader stops at a zero byte
        ApplyLine(piece, number, settings);
        if (text[end - 1] == '\n') ++number;
        at = end;
    }
}

bool ReadPreviewSettings(const std::string& path, PreviewSettings* settings, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, &text, error)) return false;
    ParsePreviewSettings(text, settings);
    // The plug-in takes the folder as it is; the preview lays the logos out inside its own game
    // directory and will not follow a folder that climbs out of it.
    std::string folder = "/" + settings->folder + "/";
    if (folder.find("/../") != std::string::npos) {
        *error = path + ":" + std::to_string(settings->folderLine) + ": Folder=" + settings->folder +
                 " leaves the texdb folder; the preview lays logos out only inside it";
        return false;
    }
    return true;
}

TapPoints TapPositions(const PreviewSettings& settings, int screenWidth, int screenHeight) {
    float sw = (float)screenWidth, sh = (float)screenHeight;
    float L = settings.size * sh;
    float G = L * settings.gap;
    float S = L * settings.sideScale;
    float cx = sw * 0.5f;
    float cy = L * 0.5f + sh * settings.y;
    float D1 = (L * 0.5f + G) + S * 0.5f;
    return {(int)lroundf(cx), (int)lroundf(cx - D1), (int)lroundf(cx + D1), (int)lroundf(cy)};
}
