// The browser studio's build has no JPEG or GIF decoder of its own: the page decodes such
// pictures with the browser's (createImageBitmap) and hands their pixels over, so these are
// reached only with bytes the page sent by mistake.
#include "pack/codecs.h"

bool DecodeJpeg(const std::string&, int, bool, Image*, std::string* error, int*, int*) {
    *error = "a JPEG, which the studio hands to the browser to decode";
    return false;
}

bool DecodeGifFirstFrame(const std::string&, Image*, std::string* error) {
    *error = "a GIF, which the studio hands to the browser to decode";
    return false;
}
