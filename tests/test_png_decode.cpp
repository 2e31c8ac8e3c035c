// The one PNG decoder on the standard conformance images (PngSuite and libpng's own test images,
// from libpng's Debian source) and on small files with one fault each. The same test runs in
// every build, so the host's, the 32-bit ARM build's and the sanitizers' decoders are held to
// one table of verdicts and pixels (png_conformance.txt, libpng's full reader on the host).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/png_decode.h"
#include "png_fixtures.h"
#include "png_suite.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> PngFiles(const std::string& dir) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list and no error, which is why the tests
    // check how many images they went through.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
        }
        closedir(d);
    }
    // readdir promises no order, and the verdicts are compared with the table line by line, so the
    // names are sorted by their bytes.
    std::sort(names.begin(), names.end());
    return names;
}

// PngFiles does not go into subfolders, so each one is listed. The order here is also the order of
// the table's lines.
const char* const kFolders[] = {"contrib/pngsuite", "contrib/pngsuite/interlaced", "contrib/testpngs",
                                "contrib/testpngs/crashers"};

// FNV-1a, 64 bits, over the decoded pixels.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
    // Unsigned arithmetic wraps at 64 bits, so the 32-bit build gets the same digest. The size is
    // not part of it, which is why Verdict prints width and height beside it.
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// One line per image: "folder/name WxH digest" or "folder/name rejected".
std::string Verdict(const std::string& root, const std::string& relative) {
    std::string bytes = ReadAll(root + "/" + relative), reason;
    PngPicture picture;
    // The reason is left out of the line, so the table fixes only that an image is rejected, not
    // the wording.
    if (!DecodePng(bytes.data(), bytes.size(), &picture, &reason)) return relative + " rejected";
    char line[512];
    // The digest is padded to 16 hex digits. The cast fits it to %llx, as uint64_t is not the same
    // type on every build.
    snprintf(line, sizeof(line), "%s %ux%u %016llx", relative.c_str(), picture.width, picture.height,
             (unsigned long long)Digest(picture.rgba));
    return line;
}

TEST(PngDecode, ConformanceImagesGiveLibpngsVerdictAndPixelsOnEveryBuild) {
    NEED_CONFORMANCE_IMAGES(root);
    std::string verdicts;
    int count = 0;
    for (const char* folder : kFolders)
        for (const std::string& name : PngFiles(root + "/" + folder)) {
            verdicts += Verdict(root, std::string(folder) + "/" + name) + "\n";
            ++count;
        }
    // Stops before the table is written or compared, so an incomplete set of images cannot renew
    // it.
    ASSERT_GT(count, 150) << "the conformance images are incomplete in " << root;
    std::string table = DIALGLYPHS_PNG_CONFORMANCE_TABLE;
    // The variable's value is the path to write to. Such a run returns here and compares nothing.
    if (const char* out = getenv("DIALGLYPHS_WRITE_PNG_CONFORMANCE")) { // to renew the table
        std::ofstream(out, std::ios::binary) << verdicts;
        return;
    }
    std::string expected = ReadAll(table);
    std::istringstream want(expected), got(verdicts);
    std::string wantLine, gotLine;
    // Lines are paired by position, so an image added or removed in the middle makes the lines
    // after it differ too.
    while (std::getline(want, wantLine)) {
        ASSERT_TRUE(std::getline(got, gotLine)) << "missing: " << wantLine;
        EXPECT_EQ(gotLine, wantLine);
    }
    // The table is used up here; one more verdict means an image it does not list.
    EXPECT_FALSE(std::getline(got, gotLine)) << "not in the table: " << gotLine;
}

PngPicture Decode(const std::string& bytes, std::string* reason = nullptr) {
    PngPicture picture;
    std::string why;
    // EXPECT, not ASSERT, because ASSERT returns without a value and this function returns a
    // picture. After a failure the caller goes on with whatever the picture holds.
    EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), &picture, &why)) << why;
    if (reason) *reason = why;
    return picture;
}

// An interlaced image gives the pixels of its plain twin, every colour type and depth, 16 bits
// included; each of libpng's test images gives the same samples whatever its gAMA or sRGB chunk.
TEST(PngDecode, InterlacingAndColourSpaceChunksLeaveTheSamplesAsStored) {
    NEED_CONFORMANCE_IMAGES(root);
    std::string suite = root + "/contrib/pngsuite/";
    int pairs = 0;
    for (const char* folder : {"", "interlaced/"})
        for (const std::string& name : PngFiles(suite + folder)) {
            // The twin's name is the same without the leading "i", as in ibasn0g01.png and
            // basn0g01.png, and is always sought in the plain folder. Images without a twin are
            // passed over, so the count after the loop shows that enough pairs were compared.
            if (name[0] != 'i' || !std::ifstream(suite + name.substr(1))) continue;
            PngPicture interlaced = Decode(ReadAll(suite + folder + name)), plain = Decode(ReadAll(suite + name.substr(1)));
            EXPECT_EQ(interlaced.width, plain.width) << name;
            // The height needs no check of its own: with equal widths, equal pixel data leaves
            // only one height.
            EXPECT_TRUE(interlaced.rgba == plain.rgba) << name << " differs from " << name.substr(1);
            ++pairs;
        }
    EXPECT_GE(pairs, 30);

    std::string tests = root + "/contrib/testpngs/";
    int groups = 0;
    for (const std::string& name : PngFiles(tests)) {
        // Images with a colour space in their name are reached below from their plain image, so
        // they do not start a group themselves.
        if (name.find("-1.8") != std::string::npos || name.find("-linear") != std::string::npos ||
            name.find("-sRGB") != std::string::npos)
            continue;
        // The colour space stands before "-tRNS" in a name, so that ending is taken off and put
        // back after it: x-tRNS.png gives stem "x" and leads to x-sRGB-tRNS.png.
        std::string stem = name.substr(0, name.size() - 4), suffix;
        if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, "-tRNS") == 0) {
            suffix = "-tRNS";
            stem.resize(stem.size() - 5);
        }
        PngPicture asStored = Decode(ReadAll(tests + name));
        EXPECT_TRUE(asStored.colourChunks.empty()) << name;
        for (const char* space : {"-1.8", "-linear", "-sRGB"}) {
            // A palette's colours are written in the image's colour space, so only an sRGB one
            // has the plain image's palette.
            if (name.compare(0, 7, "palette") == 0 && strcmp(space, "-sRGB") != 0) continue;
            std::string other = stem + space + suffix + ".png";
            // Not every image has all three variants; an absent one is no failure.
            if (!std::ifstream(tests + other)) continue;
            PngPicture withChunk = Decode(ReadAll(tests + other));
            EXPECT_FALSE(withChunk.colourChunks.empty()) << other;
            EXPECT_TRUE(withChunk.rgba == asStored.rgba) << other << " is drawn otherwise than " << name;
        }
        ++groups;
    }
    EXPECT_GE(groups, 20);
}

// ---- Small files with one fault each (png_fixtures.h).

TEST(PngDecode, EachFaultIsRejectedOrToldAsLibpngSeesIt) {
    PngPicture good = Decode(SmallPng());
    EXPECT_EQ(good.rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));

    std::string badHeaderCrc = SmallPng();
    // The signature takes 8 bytes, the chunk's length and type 4 each and its data 13, so the
    // checksum starts at byte 29.
    badHeaderCrc[29] ^= 1; // the IHDR chunk's checksum
    std::string textCrc = SmallPng(Chunk("tEXt", std::string("Title\0x", 7)));
    // The signature and the whole IHDR chunk fill 33 bytes, then come 8 of length and type and 7
    // of text. This holds only while the extra chunk directly follows IHDR.
    textCrc[33 + 8 + 7] ^= 1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason; // "" when it decodes
    };
    // The three text-mode rows change only the signature and keep everything from byte 8 on, so
    // the signature alone must give the copy away.
    const Case cases[] = {
        {"a failing chunk checksum", badHeaderCrc, "bad checksum in its IHDR chunk"},
        {"colour type 2 (RGB) with bit depth 4", SmallPng("", 4, 2), "Invalid color type/bit depth combination"},
        {"colour type 5", SmallPng("", 8, 5), "Invalid color type"},
        {"CR LF written as LF", "\x89PNG\n\x1a\n" + SmallPng().substr(8), "text-mode copy"},
        {"LF written as CR LF", "\x89PNG\r\r\n\x1a\r\n" + SmallPng().substr(8), "text-mode copy"},
        {"the top bit cleared", "\x09PNG\r\n\x1a\n" + SmallPng().substr(8), "text-mode copy"},
        {"cut in the image data", SmallPng().substr(0, 50), "the file ends too soon"},
        {"not a PNG at all", "GIF89a", "not a PNG"},
        {"an ancillary chunk's checksum fails", textCrc, ""},
    };
    for (const Case& c : cases) {
        PngPicture picture;
        std::string reason;
        bool decoded = DecodePng(c.bytes.data(), c.bytes.size(), &picture, &reason);
        // An empty reason in the table means the image must decode. Otherwise the reason need only
        // contain the words given, and no pixels may be left in the picture.
        EXPECT_EQ(decoded, !*c.reason) << c.what << ": " << reason;
        if (*c.reason) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
            EXPECT_TRUE(picture.rgba.empty()) << c.what;
        }
    }
    // A bad checksum in an ancillary chunk costs only a warning; the pixels must equal those of
    // the good file.
    PngPicture tolerated = Decode(textCrc);
    ASSERT_EQ(tolerated.warnings.size(), 1u);
    EXPECT_EQ(tolerated.warnings[0], "bad checksum in its tEXt chunk");
    EXPECT_EQ(tolerated.rgba, good.rgba);

    // gAMA stores the gamma times 100000, so this is a gamma of 1.0. It is reported beside the
    // pixels, which stay as stored.
    PngPicture linear = Decode(SmallPng(Chunk("gAMA", Be32(100000))));
    EXPECT_EQ(linear.colourChunks, std::vector<std::string>{"gAMA"});
    EXPECT_EQ(linear.gamma, 100000);
    EXPECT_EQ(linear.rgba, good.rgba) << "the gamma is not applied";

    // Only a signature and a header, with no image data, so the width of 8193 has to be refused
    // from the header. The explicit length 5 keeps the NUL bytes of the header's last fields.
    std::string wide = kPngSignature + Chunk("IHDR", Be32(kPngSideLimit + 1) + Be32(1) + std::string("\x08\x02\0\0\0", 5));
    std::string reason;
    // This call reuses good as its output, so the reference pixels must not be relied on after it.
    EXPECT_FALSE(DecodePng(wide.data(), wide.size(), &good, &reason));
    EXPECT_EQ(reason, "8193x1, wider or taller than the 8192 px that are decoded");
}

// ---- Reading logo files.

struct Folder {
    std::string path;
    Folder() {
        // mkdtemp writes the final name over the X's, so it needs a writable array and not a
        // string literal.
        char name[] = "png-decode-XXXXXX"; // in the test's working folder, the build tree
        path = mkdtemp(name);
    }
    // Runs also when an ASSERT leaves the test early. Links are removed themselves and not
    // followed, and the path is relative, so the working folder must not change meanwhile.
    ~Folder() { system(("rm -rf '" + path + "'").c_str()); }
};

TEST(LogoFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    Folder folder;
    std::string good = folder.path + "/good.png", fifo = folder.path + "/fifo.png", device = folder.path + "/device.png",
                huge = folder.path + "/huge.png", dir = folder.path + "/folder.png";
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before anything reads it.
    std::ofstream(good, std::ios::binary) << SmallPng();
    // Nothing writes to this FIFO, so a reader that simply opened it in blocking mode would hang
    // the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never ends, and a link to it gives the test a device without the rights needed to
    // create one.
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // A small PNG padded far beyond any logo: sparse, so it takes no disk, and never read.
    std::ofstream(huge, std::ios::binary) << SmallPng();
    // 3 << 30 is 3221225472 bytes, the 3072.0 MB expected below. The cast comes before the shift
    // because the result does not fit a 32-bit int.
    ASSERT_EQ(truncate(huge.c_str(), (off_t)3 << 30), 0);
    // The target is relative to the link's own folder, not to the test's working folder. A link to
    // a regular file must be read like the file.
    ASSERT_EQ(symlink("good.png", (folder.path + "/link.png").c_str()), 0);

    struct Case {
        std::string path;
        const char* reason; // "" when read
        bool missing;
    };
    const Case cases[] = {
        {good, "", false},
        {folder.path + "/link.png", "", false},
        {fifo, "not a regular file (a FIFO)", false},
        {device, "not a regular file (a device)", false},
        {dir, "not a regular file (a folder)", false},
        {huge, "3072.0 MB, far larger than any logo needs (at most 16 MB is read)", false},
        {folder.path + "/absent.png", "cannot read: No such file or directory", true},
    };
    for (const Case& c : cases) {
        std::string bytes, reason;
        // Starts as the opposite of what is expected, so the check passes only if ReadLogoFile
        // sets it in every case, also when the file is read.
        bool missing = !c.missing;
        bool read = ReadLogoFile(c.path.c_str(), &bytes, &reason, &missing);
        EXPECT_EQ(read, !*c.reason) << c.path << ": " << reason;
        // Here the whole message must match, and it must be empty after a successful read.
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(missing, c.missing) << c.path;
        if (read) EXPECT_EQ(bytes, SmallPng());
        else EXPECT_TRUE(bytes.empty());
    }
}

} // namespace
