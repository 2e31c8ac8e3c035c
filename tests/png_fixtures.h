// Small PNG files made byte by byte, so that a test can give one exactly one fault.
#pragma once

#include <stdint.h>

#include <string>

#include <zlib.h>

inline uint32_t Crc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline std::string Be32(uint32_t value) {
    return {(char)(value >> 24), (char)(value >> 16), (char)(value >> 8), (char)value};
}

inline std::string Chunk(const std::string& type, const std::string& body) {
    return Be32((uint32_t)body.size()) + type + body + Be32(Crc(type + body));
}

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

// A 2 x 1 RGB picture, 8 bits: red, blue. Extra chunks go after IHDR.
inline std::string SmallPng(const std::string& extra = "", uint8_t bitDepth = 8, uint8_t colourType = 2) {
    std::string header = Be32(2) + Be32(1) + std::string{(char)bitDepth, (char)colourType, 0, 0, 0};
    std::string compressed("\x78\x01\x01\x07\x00\xf8\xff\x00\xff\x00\x00\x00\x00\xff\x07\x00\x01\xff", 18);
    return kPngSignature + Chunk("IHDR", header) + extra + Chunk("IDAT", compressed) + Chunk("IEND", "");
}


// An iCCP chunk with the smallest profile libpng accepts for an RGB image: a 132-byte header of a
// display profile in XYZ under D50, with no tags.
inline std::string IccpChunk() {
    std::string profile(132, '\0');
    profile.replace(0, 4, Be32(132));
    profile.replace(8, 4, Be32(0x02100000));
    profile.replace(12, 12, "mntrRGB XYZ ");
    profile.replace(36, 4, "acsp");
    profile.replace(68, 12, Be32(0xF6D6) + Be32(0x10000) + Be32(0xD32D));
    uLongf size = compressBound(profile.size());
    std::string compressed(size, '\0');
    // Stored, not packed: libpng reads an iCCP chunk only when it is longer than 92 bytes.
    compress2((Bytef*)&compressed[0], &size, (const Bytef*)profile.data(), profile.size(), 0);
    compressed.resize(size);
    return Chunk("iCCP", std::string("profile\0\0", 9) + compressed);
}
