// What a settings file's bytes are before any line of it is read: text in UTF-16 or UTF-32, as
// some editors save it ("Unicode" in Notepad), which the plug-in, reading single bytes, finds a
// NUL in after the first letter of each line; and lines that end in a carriage return alone (as
// old Mac editors end them), which the plug-in, ending a line only at a line feed, reads as one.
#pragma once

#include <string>

enum class WideText { kNone, kUtf16LittleEndian, kUtf16BigEndian, kUtf32LittleEndian, kUtf32BigEndian };

struct TextForm {
    WideText wide = WideText::kNone;
    bool byteOrderMark = false; // the wide text's own mark (FF FE, FE FF, FF FE 00 00, 00 00 FE FF)
    bool carriageReturnsOnly = false; // no line feed at all, and a carriage return with text after it
};

TextForm InspectTextForm(const std::string& bytes);

// "UTF-16 (little-endian, with a byte-order mark)".
std::string WideTextName(const TextForm& form);
