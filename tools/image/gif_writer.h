// An animated GIF through giflib, written frame by frame: each frame gets its own palette of up
// to 255 colours for the pixels that changed since the frame before, the rest stay transparent,
// so a mostly still scene stays small; pixels that return to the first frame's colours get its
// palette colours back exactly. Loops forever.
#pragma once

#include <string>

#include "render/image.h"

struct GifFileType;

class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool Open(const std::string& path, int width, int height, std::string* error);
    // Adds a frame shown for delayMs (rounded to the format's hundredths of a second).
    bool AddFrame(const Image& frame, int delayMs, std::string* error);
    bool Close(std::string* error);

private:
    bool Fail(const char* what, int code, std::string* error);

    GifFileType* file_ = nullptr;
    std::string path_;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    Image previous_;
    Image first_, firstShown_; // the first frame, and how it looks through its palette
};
