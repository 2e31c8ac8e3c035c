// The decoders besides PNG's: libjpeg-turbo and giflib (codecs_host.cpp), on the host and in the
// studio's module alike. Each refuses by the header's size (PictureSizeAllowed) before decoding.
#pragma once

#include <stdint.h>

#include <string>

#include "render/image.h"

// False with a reason when a picture of width x height must not be decoded (kPackMaxPixels).
bool PictureSizeAllowed(uint64_t width, uint64_t height, std::string* error);

// A JPEG into RGBA. It decodes scaled down by 2, 4 or 8 while the side that fitting maps to the
// output (the longer one, or with fill the shorter one) keeps at least outputSize pixels.
// ownWidth and ownHeight get the file's own size.
bool DecodeJpeg(const std::string& bytes, int outputSize, bool fill, Image* picture, std::string* error, int* ownWidth,
                int* ownHeight);

// The first frame of a GIF into RGBA, on its logical screen, transparent where the frame is not.
bool DecodeGifFirstFrame(const std::string& bytes, Image* picture, std::string* error);
