/*
 * Puts a run's files in place together, and draws the contact sheet and the time stamp. An
 * OutputSet goes through Begin, then Reserve for each file, whose temporary path the caller writes
 * to, then Commit, which clears away old outputs and renames the new ones. Until Commit succeeds
 * the destructor removes what is still temporary, so a run that stops early leaves the earlier
 * outputs alone. Signals only set a flag that the run asks for through Interrupted, which lets
 * that cleanup happen.
 */
#include "preview/outputs.h"

#include <dirent.h>
#include <errno.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "preview/files.h"
#include "render/text.h"
#include "startup/debug_log.h"

OutputSet::~OutputSet() {
    if (committed_) return;
    // A reserved file that was never written, or was already renamed, has nothing under this name,
    // and the failed unlink does no harm.
    for (const File& file : files_) unlink(file.partial.c_str());
    // Only a directory that Begin found absent is removed, and rmdir leaves it if anything is
    // still in it.
    if (made_) rmdir(directory_.c_str());
}

bool OutputSet::Begin(const std::string& directory, const std::string& shown, std::string* error) {
    directory_ = directory;
    shown_ = shown;
    // Must be asked before MakeDirectories, after which the directory exists either way.
    made_ = access(directory.c_str(), F_OK) != 0;
    if (!MakeDirectories(directory)) {
        *error = shown + ": cannot create: " + strerror(errno);
        return false;
    }
    struct stat info;
    // MakeDirectories also succeeds when the last name is an existing plain file, so the type is
    // checked here.
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || access(directory.c_str(), W_OK) != 0) {
        *error = shown + ": not a writable directory";
        return false;
    }
    return true;
}

std::string OutputSet::Reserve(const std::string& name) {
    File file;
    file.final = directory_ + "/" + name;
    // In the same directory as the final name, so that the rename stays on one file system. The
    // process id keeps two runs into one folder apart: ".report.txt.partial-4321".
    file.partial = directory_ + "/." + name + ".partial-" + std::to_string((long)getpid());
    file.shown = Shown(name);
    files_.push_back(file);
    return file.partial;
}

std::string OutputSet::Shown(const std::string& name) const {
    return (shown_.empty() || shown_ == "." ? "" : shown_ + "/") + name;
}

namespace {

bool IsFrameName(const std::string& name) {
    // frame-NNNNNNms.png, with six or seven digits
    if (name.size() < 18 || name.size() > 19 || name.compare(0, 6, "frame-") != 0 ||
        name.compare(name.size() - 6, 6, "ms.png") != 0)
        return false;
    // The first character after "frame-" that is no digit must be the 'm' of "ms.png": in
    // "frame-001500ms.png", 18 long, that is index 12.
    return name.find_first_not_of("0123456789", 6) == name.size() - 6;
}

// ".NAME.partial-PID"; false for other names.
bool PartialName(const std::string& name, std::string* output, long* pid) {
    // ".report.txt.partial-4321" has its mark at 11, giving "report.txt" and 4321. A mark below 2
    // would leave no output name.
    size_t mark = name.rfind(".partial-");
    if (name.empty() || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
    std::string number = name.substr(mark + 9);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    *output = name.substr(1, mark - 1);
    *pid = atol(number.c_str());
    return true;
}

volatile sig_atomic_t interrupted = 0;

// The handler stays: a signal often comes twice (timeout(1) sends it to the process and to its
// group), and the run stops within a frame anyway.
void OnInterrupt(int) { interrupted = 1; }

} // namespace

// Decides what Commit may delete, so a user's own files in the folder stay. A new kind of output
// must be added here, or its old files are never cleared. A temporary name counts if the name
// inside it does.
bool IsPreviewOutput(const std::string& name) {
    std::string output;
    long pid = 0;
    if (PartialName(name, &output, &pid)) return IsPreviewOutput(output);
    return IsFrameName(name) || name == "contact-sheet.png" || name == "stations-sheet.png" || name == "preview.gif" ||
           name == DEBUG_LOG_FILE_NAME || name == "report.txt";
}

void CatchInterrupts() {
    // The loop variable hides the function's name, hence "::signal".
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, OnInterrupt);
}

bool Interrupted() { return interrupted != 0; }

bool OutputSet::Commit(std::vector<std::string>* written, std::string* error) {
    if (DIR* dir = opendir(directory_.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name, output;
            long pid = 0;
            if (!IsPreviewOutput(name)) continue;
            bool ours = false;
            for (const File& file : files_) ours = ours || file.final == directory_ + "/" + name || file.partial == directory_ + "/" + name;
            // A temporary file of a run still going is that run's; one of a run that ended is left over.
            bool alive = PartialName(name, &output, &pid) && (kill((pid_t)pid, 0) == 0 || errno != ESRCH);
            // Removes, for example, a frame of an earlier run at a time this run does not render.
            // Files under this run's own final names stay until the rename replaces them. kill
            // with signal 0 sends nothing and only asks whether the process exists; any error but
            // ESRCH, such as no permission, counts as alive.
            if (!ours && !alive) unlink((directory_ + "/" + name).c_str());
        }
        closedir(dir);
    }
    for (const File& file : files_) {
        if (rename(file.partial.c_str(), file.final.c_str()) != 0) {
            *error = file.shown + ": cannot write: " + strerror(errno);
            // Files renamed before the failure stay in place and are listed in written; committed_
            // is still false, so the destructor removes the rest.
            return false;
        }
        written->push_back(file.shown);
    }
    committed_ = true;
    return true;
}

// Fits the screen's shape into the thumbnail box: full width first, and if that is too tall, full
// height with the width worked out again. Neither side falls below 1, however long and thin the
// screen. screenWidth is a divisor and must not be 0.
void ThumbnailSize(int screenWidth, int screenHeight, int* width, int* height) {
    *width = kThumbnailWidth;
    *height = std::max(1, (int)((long)kThumbnailWidth * screenHeight / screenWidth));
    if (*height > kThumbnailHeight) {
        *height = kThumbnailHeight;
        *width = std::max(1, (int)((long)kThumbnailHeight * screenWidth / screenHeight));
    }
}

namespace {
const int kSheetMargin = 14;
// A sheet is at most four standard thumbnails wide.
const int kSheetWidth = kSheetMargin + 4 * (kThumbnailWidth + kSheetMargin);
} // namespace

void StripThumbnailSize(int areaWidth, int areaHeight, float centreLogo, int* width, int* height) {
    ThumbnailSize(areaWidth, areaHeight, width, height);
    const float kLogoWidth = 128.0f;
    // Keeps the standard size if the logo is already 128 pixels wide in it, or if centreLogo is
    // zero, negative or NaN, which the negated test also catches.
    if (!(centreLogo > 0.0f) || (float)*width * centreLogo >= kLogoWidth * (float)areaWidth) return;
    // An area 1000 wide with a logo of 200 needs 128 * 1000 / 200 = 640. Rounded up so the logo
    // does not come out below 128. If one such thumbnail would not fit the sheet between its
    // margins, the standard size stays.
    long wanted = (long)ceilf(kLogoWidth * (float)areaWidth / centreLogo);
    if (wanted > kSheetWidth - 2 * kSheetMargin) return;
    *width = (int)wanted;
    *height = std::max(1, (int)(wanted * areaHeight / areaWidth));
}

// Lays the frames out row by row, with the first thumbnail's size used for every cell. Without
// frames the sheet is just the title.
Image MakeContactSheet(const std::vector<SheetFrame>& frames, const std::string& title) {
    const int margin = kSheetMargin, titleHeight = 34, labelHeight = 40;
    int thumbWidth = frames.empty() ? kThumbnailWidth : frames[0].thumbnail.width;
    int thumbHeight = frames.empty() ? 0 : frames[0].thumbnail.height;
    // A narrow screen's thumbnails still leave room for their labels, and the title its own.
    const int cellWidth = std::max(thumbWidth, 200);
    const int fitting = std::max(1, std::min(4, (kSheetWidth - margin) / (cellWidth + margin)));
    const int columns = (int)frames.size() < fitting ? (int)frames.size() : fitting;
    TextStyle titleStyle;
    titleStyle.capHeight = 11.0f;
    titleStyle.bold = 0.1f;
    titleStyle.spacing = 0.4f;
    titleStyle.colour[0] = 214, titleStyle.colour[1] = 216, titleStyle.colour[2] = 222;
    // Rounded up: 9 frames in 4 columns take 3 rows.
    int rows = columns ? ((int)frames.size() + columns - 1) / columns : 0;
    int width = std::max(margin + (columns ? columns : 1) * (cellWidth + margin),
                         2 * margin + (int)MeasureText(title, titleStyle).right + 1);
    int height = titleHeight + rows * (thumbHeight + labelHeight + margin) + margin;
    Image sheet(width, height);
    FillImage(sheet, 22, 23, 27);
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
        // columns is 0 only without frames, and then this loop does not run.
        int x = margin + (int)(i % (size_t)columns) * (cellWidth + margin);
        int y = titleHeight + (int)(i / (size_t)columns) * (thumbHeight + labelHeight + margin);
        BlitImage(sheet, frames[i].thumbnail, x, y);
        DrawText(sheet, (float)x + 1.0f, (float)(y + thumbHeight + 7), frames[i].time, timeStyle);
        DrawText(sheet, (float)x + 1.0f, (float)(y + thumbHeight + 25), frames[i].caption, captionStyle);
    }
    return sheet;
}

void StampTime(Image& frame, unsigned timeMs) {
    char text[32];
    // Hundredths are cut, not rounded: 12345 ms shows as "12.34 s", and 2050 ms as "2.05 s".
    snprintf(text, sizeof(text), "%u.%02u s", timeMs / 1000, timeMs % 1000 / 10);
    TextStyle style;
    style.capHeight = frame.height > 200 ? 9.0f : 7.0f;
    style.bold = 0.1f;
    style.spacing = 0.3f;
    TextBounds box = MeasureText(text, style);
    float x = (float)frame.width - box.right - 6.0f, y = (float)frame.height - style.capHeight - 6.0f;
    style.colour[0] = style.colour[1] = style.colour[2] = 0;
    style.colour[3] = 170;
    // A half-clear black copy one pixel down and right goes first, so that the light text over it
    // stays readable on a bright frame.
    DrawText(frame, x + 1.0f, y + 1.0f, text, style);
    style.colour[0] = style.colour[1] = style.colour[2] = 230;
    style.colour[3] = 255;
    DrawText(frame, x, y, text, style);
}
