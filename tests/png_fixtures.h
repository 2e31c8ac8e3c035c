// Small PNG files made byte by byte, so that a test can give one exactly one fault.
#pragma once

#include <stdint.h>

#include <string>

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

