// The preview's files: written under temporary names and renamed into place together at the
// end, so that a failed or interrupted run leaves nothing that looks complete.
#pragma once

#include <string>
#include <vector>

#include "render/image.h"

class OutputSet {
public:
    ~OutputSet(); // removes what was not committed
    // Creates the directory (and its parents) when needed; shown is how paths are printed.
    bool Begin(const std::string& directory, const std::string& shown, std::string* error);
    // The temporary path to write the file called name to.
    std::string Reserve(const std::string& name);
    // Renames every reserved file into place; fills written with the paths as shown.
    bool Commit(std::vector<std::string>* written, std::string* error);

private:
    struct File {
        std::string partial, final, shown;
    };
    std::string directory_, shown_;
    std::vector<File> files_;
    bool committed_ = false;
};

// A picture of the chosen frames, scaled down, in rows of four, each with its time and what
// happened last written under it, and a title line on top.
struct SheetFrame {
    Image thumbnail;
    std::string time, caption;
};
Image MakeContactSheet(const std::vector<SheetFrame>& frames, const std::string& title);

// Writes the time ("1.25 s") into the bottom right corner of a GIF frame.
void StampTime(Image& frame, unsigned timeMs);

// The width of a sheet's thumbnails.
const int kThumbnailWidth = 384;
