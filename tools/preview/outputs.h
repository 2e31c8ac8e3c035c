// The preview's files: written under temporary names and renamed into place together at the
// end, so that a failed or interrupted run leaves nothing that looks complete; what an earlier
// run wrote into the same directory goes when the new files are put in place.
#pragma once

#include <string>
#include <vector>

#include "render/image.h"

class OutputSet {
public:
    ~OutputSet(); // removes what was not committed, and the directory when Begin made it
    // Creates the directory (and its parents) when needed; shown is how paths are printed.
    bool Begin(const std::string& directory, const std::string& shown, std::string* error);
    // The temporary path to write the file called name to.
    std::string Reserve(const std::string& name);
    // How the file called name is printed once in place.
    std::string Shown(const std::string& name) const;
    // Removes the earlier outputs that this run does not write again, then renames every
    // reserved file into place; fills written with the paths as shown.
    bool Commit(std::vector<std::string>* written, std::string* error);

private:
    struct File {
        std::string partial, final, shown;
    };
    std::string directory_, shown_;
    std::vector<File> files_;
    bool committed_ = false, made_ = false;
};

// Whether a file name is one the preview writes ("frame-001375ms.png", "preview.gif" ...): the
// files it removes from an earlier run. Temporary names are its too, while their run is alive.
bool IsPreviewOutput(const std::string& name);

// Ctrl-C, a hang-up or a termination request: noted, so that the run stops at its next step and
// removes what it made.
void CatchInterrupts();
bool Interrupted();

// A picture of the chosen frames, scaled down, in rows of up to four (fewer where larger
// thumbnails would make the sheet wider than four of kThumbnailWidth), each with its time and
// what happened last written under it, and a title line on top.
struct SheetFrame {
    Image thumbnail;
    std::string time, caption;
};
Image MakeContactSheet(const std::vector<SheetFrame>& frames, const std::string& title);

// Writes the time ("1.25 s") into the bottom right corner of a GIF frame.
void StampTime(Image& frame, unsigned timeMs);

// A sheet's thumbnails: 384 pixels wide, or 480 tall for a screen taller than that makes them.
const int kThumbnailWidth = 384, kThumbnailHeight = 480;
void ThumbnailSize(int screenWidth, int screenHeight, int* width, int* height);
// The stations sheet's thumbnails of the strip's area: as ThumbnailSize, but scaled up where
// needed so that the centre logo, centreLogo px on the screen, is at least 128 px wide there,
// large enough to judge a logo by; never wider than a sheet of four thumbnails.
void StripThumbnailSize(int areaWidth, int areaHeight, float centreLogo, int* width, int* height);
