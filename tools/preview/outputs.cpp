#include "preview/outputs.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "preview/files.h"
#include "render/text.h"

OutputSet::~OutputSet() {
    if (committed_) return;
    for (const File& file : files_) unlink(file.partial.c_str());
}

bool OutputSet::Begin(const std::string& directory, const std::string& shown, std::string* error) {
    directory_ = directory;
    shown_ = shown;
    if (!MakeDirectories(directory)) {
        *error = shown + ": cannot create: " + strerror(errno);
        return false;
    }
    struct stat info;
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || access(directory.c_str(), W_OK) != 0) {
        *error = shown + ": not a writable directory";
        return false;
    }
    return true;
}

std::string OutputSet::Reserve(const std::string& name) {
    File file;
    file.final = directory_ + "/" + name;
    file.partial = directory_ + "/." + name + ".partial-" + std::to_string((long)getpid());
    file.shown = (shown_.empty() || shown_ == "." ? "" : shown_ + "/") + name;
    files_.push_back(file);
    return file.partial;
}

bool OutputSet::Commit(std::vector<std::string>* written, std::string* error) {
    for (const File& file : files_) {
        if (rename(file.partial.c_str(), file.final.c_str()) != 0) {
            *error = file.shown + ": cannot write: " + strerror(errno);
            return false;
        }
        written->push_back(file.shown);
    }
    committed_ = true;
    return true;
}

Image MakeContactSheet(const std::vector<SheetFrame>& frames, const std::string& title) {
    const int columns = frames.size() < 4 ? (int)frames.size() : 4;
    const int margin = 14, titleHeight = 34, labelHeight = 40;
    int thumbWidth = frames.empty() ? kThumbnailWidth : frames[0].thumbnail.width;
    int thumbHeight = frames.empty() ? 0 : frames[0].thumbnail.height;
    int rows = columns ? ((int)frames.size() + columns - 1) / columns : 0;
    int width = margin + (columns ? columns : 1) * (thumbWidth + margin);
    int height = titleHeight + rows * (thumbHeight + labelHeight + margin) + margin;
    Image sheet(width, height);
    FillImage(sheet, 22, 23, 27);

    TextStyle titleStyle;
    titleStyle.capHeight = 11.0f;
    titleStyle.bold = 0.1f;
    titleStyle.spacing = 0.4f;
    titleStyle.colour[0] = 214, titleStyle.colour[1] = 216, titleStyle.colour[2] = 222;
    DrawText(sheet, (float)margin, 13.0f, title, titleStyle);

    TextStyle timeStyle = titleStyle;
    timeStyle.capHeight = 12.0f;
    timeStyle.bold = 0.15f;
    timeStyle.colour[0] = 246, timeStyle.colour[1] = 246, timeStyle.colour[2] = 246;
    TextStyle captionStyle = titleStyle;
    captionStyle.capHeight = 9.0f;
    captionStyle.bold = 0.05f;
    captionStyle.colour[0] = 150, captionStyle.colour[1] = 154, captionStyle.colour[2] = 164;
    for (size_t i = 0; i < frames.size(); ++i) {
        int x = margin + (int)(i % (size_t)columns) * (thumbWidth + margin);
        int y = titleHeight + (int)(i / (size_t)columns) * (thumbHeight + labelHeight + margin);
        BlitImage(sheet, frames[i].thumbnail, x, y);
        DrawText(sheet, (float)x + 1.0f, (float)(y + thumbHeight + 7), frames[i].time, timeStyle);
        DrawText(sheet, (float)x + 1.0f, (float)(y + thumbHeight + 25), frames[i].caption, captionStyle);
    }
    return sheet;
}

void StampTime(Image& frame, unsigned timeMs) {
    char text[32];
    snprintf(text, sizeof(text), "%u.%02u s", timeMs / 1000, timeMs % 1000 / 10);
    TextStyle style;
    style.capHeight = frame.height > 200 ? 9.0f : 7.0f;
    style.bold = 0.1f;
    style.spacing = 0.3f;
    TextBounds box = MeasureText(text, style);
    float x = (float)frame.width - box.right - 6.0f, y = (float)frame.height - style.capHeight - 6.0f;
    style.colour[0] = style.colour[1] = style.colour[2] = 0;
    style.colour[3] = 170;
    DrawText(frame, x + 1.0f, y + 1.0f, text, style);
    style.colour[0] = style.colour[1] = style.colour[2] = 230;
    style.colour[3] = 255;
    DrawText(frame, x, y, text, style);
}
