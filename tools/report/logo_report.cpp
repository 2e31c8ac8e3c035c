// The logo-pack report: what each file of a pack is, a PNG judged by decoding it with the decoder
// of the substitute game's image reader, and what the plug-in will make of the pack: for each
// station the file it reads from texdb/<Folder>/, or why its slot stays empty.
#include <stdio.h>
#include <string.h>

#include "codecs/png_decode.h"
#include "display/station_table.h"
#include "report/report.h"

namespace {

// A JPEG's size is in its first start-of-frame segment (C0-CF but C4, C8 and CC).
void JpegSize(const unsigned char* p, size_t size, LogoFacts* facts) {
    // Starts past the two-byte FF D8 marker and hops from segment to segment. The bound at + 9
    // covers the furthest byte read, p[at + 8]. If the data ends or a marker does not start with
    // FF before a frame header turns up, width and height keep their 0, which the report takes as
    // size unknown.
    size_t at = 2;
    while (at + 9 <= size && p[at] == 0xFF) {
        unsigned marker = p[at + 1];
        size_t length = (size_t)p[at + 2] << 8 | p[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            facts->height = (uint32_t)p[at + 5] << 8 | p[at + 6];
            facts->width = (uint32_t)p[at + 7] << 8 | p[at + 8];
            return;
        }
        // The length counts its own two bytes but not the marker's two. A segment at 2 with length
        // 16 puts the next marker at 20. Even a length of 0 moves on by 2, so the loop ends.
        at += 2 + length;
    }
}

// Only formats that fail the PNG test are named here. LogoPackReport uses the problem text for
// kOther instead.
const char* FormatName(LogoFormat format) {
    switch (format) {
    case LogoFormat::kJpeg: return "a JPEG";
    case LogoFormat::kGif: return "a GIF";
    default: return "not a picture";
    }
}

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 names pass through as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return text;
}

std::string SizeText(const LogoFacts& facts) { return std::to_string(facts.width) + "x" + std::to_string(facts.height); }

} // namespace

// Tells the format by the first bytes, never by the name. A PNG has to decode in full to count as
// kPng; JPEG and GIF get only their header's size read, since neither fills a slot.
LogoFacts InspectLogo(const std::string& bytes) {
    const unsigned char* p = (const unsigned char*)bytes.data();
    size_t size = bytes.size();
    LogoFacts facts;
    if (LooksLikePng(p, size)) {
        PngPicture picture;
        if (!DecodePng(p, size, &picture, &facts.problem)) {
            facts.format = LogoFormat::kBrokenPng;
            // Looked at only after decoding has failed. The signature holds both a CR LF and a
            // lone LF, so a text-mode copy alters it: with the CR dropped, the fifth byte is 0A
            // instead of 0D. The size test keeps memcmp inside the data.
            facts.damagedSignature = size < 8 || memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0;
            facts.beyondSideLimit = picture.beyondSideLimit;
            return facts;
        }
        facts.format = LogoFormat::kPng;
        facts.width = picture.width;
        facts.height = picture.height;
        facts.alpha = picture.alpha;
        facts.gamma = picture.gamma;
        // Once one chunk matches, the flag stays set through the rest of the list.
        for (const std::string& chunk : picture.colourChunks) facts.iccProfile |= chunk == "iCCP";
        facts.warnings = picture.warnings;
    } else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        facts.format = LogoFormat::kJpeg;
        JpegSize(p, size, &facts);
    } else if (size >= 10 && (memcmp(p, "GIF87a", 6) == 0 || memcmp(p, "GIF89a", 6) == 0)) {
        facts.format = LogoFormat::kGif;
        // GIF stores its sizes low byte first, JPEG high byte first: 256 is 00 01 here and 01 00
        // there. The size test above covers p[9], the last byte read.
        facts.width = (uint32_t)p[6] | (uint32_t)p[7] << 8;
        facts.height = (uint32_t)p[8] | (uint32_t)p[9] << 8;
    } else {
        facts.problem = size == 0 ? "an empty file" : "not a PNG";
    }
    return facts;
}

// Goes station by station in table order. Each station gets exactly one kLogo or kEmpty line,
// after any warnings about files with similar names; a kLogo line can be followed by more
// warnings. Files whose names match no station are not mentioned.
std::vector<ReportLine> LogoPackReport(const std::string& packName, const std::vector<PackFile>& files,
                                       const std::string& folder) {
    std::vector<ReportLine> report;
    auto shown = [&](const std::string& name) { return packName.empty() ? name : packName + "/" + name; };
    auto say = [&](ReportKind kind, const std::string& name, const std::string& message) {
        report.push_back({kind, shown(name), 0, message});
    };
    for (int row = 0; row < kStationCount; ++row) {
        // The lowered file names are compared with the stem as it stands, so the case check works
        // only for stems in lower case.
        const std::string stem = StationTable[row].stem, wanted = stem + ".png";
        const std::string slot = "the " + stem + " slot (row " + std::to_string(row) + ")";
        const std::string where = "texdb/" + folder + "/" + wanted;
        const PackFile* file = nullptr;
        // Runs through all files even after a match, so that a stray head.jpg is still reported
        // beside a good head.png.
        for (size_t i = 0; i < files.size(); ++i) {
            std::string lower = Lower(files[i].name);
            if (files[i].name == wanted) {
                file = &files[i];
            } else if (lower == wanted || lower.compare(0, stem.size() + 1, stem + ".") == 0) {
                if (lower == wanted)
                    say(ReportKind::kWarning, files[i].name,
                        "differs from " + wanted + " only in case: the plug-in asks for " + where +
                            ", which a case-sensitive file system does not find under this name; rename it " + wanted);
                else
                    say(ReportKind::kWarning, files[i].name, "the plug-in reads only " + wanted + " for " + slot + ", not this file");
            }
        }
        if (!file) {
            say(ReportKind::kEmpty, wanted, "missing: the plug-in reads " + where + ", so " + slot + " stays empty");
            continue;
        }
        // Has to come before InspectLogo: a refused file has no bytes and would be reported as an
        // empty file.
        if (!file->refused.empty()) {
            say(ReportKind::kEmpty, wanted, file->refused + ": it is not read, so " + slot + " stays empty");
            continue;
        }
        LogoFacts facts = InspectLogo(file->bytes);
        // The two special causes are told before the general broken PNG case, because each has its
        // own remedy: a fresh copy here, a smaller picture next.
        if (facts.format == LogoFormat::kBrokenPng && facts.damagedSignature) {
            say(ReportKind::kEmpty, wanted, facts.problem + ": the game cannot read it, so " + slot +
                                                " stays empty; copy the file again in binary mode");
            continue;
        }
        if (facts.format == LogoFormat::kBrokenPng && facts.beyondSideLimit) {
            say(ReportKind::kEmpty, wanted, facts.problem + ": it is not decoded, so " + slot +
                                                " stays empty; scale it down (256x256 looks right)");
            continue;
        }
        if (facts.format == LogoFormat::kBrokenPng) {
            say(ReportKind::kEmpty, wanted, "a broken PNG (" + facts.problem + "): the game cannot read it, so " + slot + " stays empty");
            continue;
        }
        if (facts.format != LogoFormat::kPng) {
            std::string what = facts.format == LogoFormat::kOther ? facts.problem : FormatName(facts.format);
            // Both are 0 when the header gave no size, and then the message leaves it out.
            if (facts.width && facts.height) what += " (" + SizeText(facts) + ")";
            say(ReportKind::kEmpty, wanted, what + " named .png: the game reads only PNG images, so " + slot +
                                                " stays empty; convert it to PNG");
            continue;
        }
        // From here on the slot is filled. The checks below only add warnings, and several can
        // apply to one logo.
        say(ReportKind::kLogo, wanted, SizeText(facts) + (facts.alpha ? "" : ", no alpha channel") + ", fills " + slot);
        if (facts.width != facts.height)
            say(ReportKind::kWarning, wanted, SizeText(facts) + " is not square: every logo is drawn square, so it is stretched");
        if (!facts.alpha)
            say(ReportKind::kWarning, wanted, "no alpha channel: its background covers the game's picture; save it with transparency");
        for (const std::string& warning : facts.warnings)
            say(ReportKind::kWarning, wanted, warning + ": the game's reader passes over it and shows the picture; save the file again");
        // Samples are drawn as stored. An sRGB chunk, or a gAMA of sRGB's 1/2.2, says just that; another
        // gamma or a colour profile makes readers that apply them show the logo otherwise.
        if (facts.gamma && (facts.gamma < 43000 || facts.gamma > 48000)) {
            char value[16];
            // 100000 prints as 1.00. Even the largest int32_t gives only 21474.84, which fits the
            // buffer.
            snprintf(value, sizeof(value), "%.2f", facts.gamma / 100000.0);
            say(ReportKind::kWarning, wanted, std::string("its gAMA chunk (") + value +
                                                  ") is not applied: the strip draws the samples as stored, so the logo can look lighter or darker "
                                                  "than in a viewer that applies it; save it without gamma (as sRGB)");
        }
        if (facts.iccProfile)
            say(ReportKind::kWarning, wanted, "its iCCP colour profile is not applied: the strip draws the samples as stored, so the colours "
                                              "can differ from a viewer that applies it; save it as sRGB without a profile");
        if (facts.width > 1024 || facts.height > 1024) {
            // Four bytes a pixel, with half a megabyte added so that the shift rounds to the
            // nearest: 1100x1100 takes 4840000 bytes, about 4.6 MB, and shows as 5. The cast comes
            // first because 32768x32768x4 would already overflow 32 bits.
            uint64_t megabytes = ((uint64_t)facts.width * facts.height * 4 + (1 << 19)) >> 20;
            say(ReportKind::kWarning, wanted, SizeText(facts) + " is larger than 1024 px: as a texture it takes about " +
                                                  std::to_string(megabytes) + " MB of the phone's memory, and 256x256 looks the same");
        }
    }
    return report;
}
