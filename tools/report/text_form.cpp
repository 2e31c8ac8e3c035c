#include "report/text_form.h"

namespace {

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

// Whether the code units of `unit` bytes in the first kilobyte look like ASCII text in that
// encoding: the bytes a character below U+0100 leaves zero are zero in almost every unit, and its
// own byte is not. `low` is the place of that byte in the unit, `zero` a mask of the places that
// hold zeros. A file of plain bytes with a stray NUL does not look so.
bool LooksWide(const std::string& bytes, size_t unit, size_t low, unsigned zero) {
    size_t units = 0, zeros = 0, letters = 0;
    for (size_t at = 0; at + unit <= bytes.size() && at < 1024; at += unit, ++units) {
        bool zeroed = true;
        for (size_t i = 0; i < unit; ++i)
            if ((zero >> i & 1) && bytes[at + i] != 0) zeroed = false;
        zeros += zeroed;
        letters += bytes[at + low] != 0;
    }
    return units >= 2 && zeros * 4 >= units * 3 && letters * 4 >= units * 3;
}

} // namespace

TextForm InspectTextForm(const std::string& bytes) {
    TextForm form;
    struct Mark {
        const char* bytes;
        size_t length;
        WideText wide;
    };
    // The four-byte marks first: UTF-32's little-endian mark begins with UTF-16's.
    const Mark marks[] = {{"\xFF\xFE\0\0", 4, WideText::kUtf32LittleEndian},
                          {"\0\0\xFE\xFF", 4, WideText::kUtf32BigEndian},
                          {"\xFF\xFE", 2, WideText::kUtf16LittleEndian},
                          {"\xFE\xFF", 2, WideText::kUtf16BigEndian}};
    for (const Mark& mark : marks)
        if (StartsWith(bytes, mark.bytes, mark.length)) {
            form.wide = mark.wide;
            form.byteOrderMark = true;
            break;
        }
    if (form.wide == WideText::kNone) {
        if (LooksWide(bytes, 4, 0, 0xE)) form.wide = WideText::kUtf32LittleEndian;
        else if (LooksWide(bytes, 4, 3, 0x7)) form.wide = WideText::kUtf32BigEndian;
        else if (LooksWide(bytes, 2, 0, 0x2)) form.wide = WideText::kUtf16LittleEndian;
        else if (LooksWide(bytes, 2, 1, 0x1)) form.wide = WideText::kUtf16BigEndian;
    }
    if (form.wide == WideText::kNone && bytes.find('\n') == std::string::npos) {
        size_t cr = bytes.find('\r');
        form.carriageReturnsOnly = cr != std::string::npos && bytes.find_first_not_of("\r \t", cr) != std::string::npos;
    }
    return form;
}

std::string WideTextName(const TextForm& form) {
    std::string name;
    switch (form.wide) {
    case WideText::kNone: return "";
    case WideText::kUtf16LittleEndian: name = "UTF-16 (little-endian"; break;
    case WideText::kUtf16BigEndian: name = "UTF-16 (big-endian"; break;
    case WideText::kUtf32LittleEndian: name = "UTF-32 (little-endian"; break;
    case WideText::kUtf32BigEndian: name = "UTF-32 (big-endian"; break;
    }
    return name + (form.byteOrderMark ? ", with a byte-order mark)" : ", without a byte-order mark)");
}
