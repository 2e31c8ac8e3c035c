// The logo-pack maker: real pictures of every kind become the plainest PNG there is, fitted
// without stretching and without dark edges; broken and hostile files are refused by name while
// the rest is made; the command line writes what it says and exits as its contract says.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "codecs/png_decode.h"
#include "display/station_table.h"
#include "pack/pack.h"
#include "preview/files.h"
#include "render/image.h"
#include "png_suite.h"

namespace {

const std::string kFixtures = DIALGLYPHS_PICTURE_FIXTURES;

// A picture of the project's fixtures or, by its name, of PngSuite (every colour type and bit
// depth, palettes with tRNS, 16-bit, interlaced); a test that takes PngSuite's says so first with
// NEED_CONFORMANCE_IMAGES.
std::string Fixture(const std::string& name) {
    // The project's own folder is tried first, so a fixture there takes precedence over a PngSuite
    // picture of the same name.
    std::string path = kFixtures + "/" + name, bytes, error;
    if (access(path.c_str(), F_OK) != 0) path = PngSuitePath(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. A failed read
    // marks the test as failed, but the caller still goes on with whatever bytes there are.
    EXPECT_TRUE(ReadWholeFile(path, &bytes, &error)) << error;
    return bytes;
}

// PNG stores its integers most significant byte first. The caller must make sure that at + 4 bytes
// exist, as nothing is checked here.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    // Read as unsigned char, so that a byte above 0x7f is not sign-extended and does not smear
    // ones over the higher bytes.
    const unsigned char* p = (const unsigned char*)bytes.data() + at;
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// The file's header says: size x size, 8-bit, RGBA (colour type 6), not interlaced; and it
// decodes to that many pixels.
void ExpectPlainRgbaPng(const std::string& png, int size, const std::string& what) {
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. Every fixed offset read below lies within them. A failed ASSERT
    // leaves only this helper, and the calling test carries on.
    ASSERT_GE(png.size(), 33u) << what;
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << what;
    EXPECT_EQ(png.compare(12, 4, "IHDR"), 0) << what;
    // IHDR's data starts at 16, after the signature (8), the chunk length (4) and the type (4):
    // width at 16, height at 20, bit depth at 24, colour type at 25, interlace at 28.
    EXPECT_EQ(BigEndian32(png, 16), (uint32_t)size) << what;
    EXPECT_EQ(BigEndian32(png, 20), (uint32_t)size) << what;
    EXPECT_EQ((int)(unsigned char)png[24], 8) << what << ": bit depth";
    EXPECT_EQ((int)(unsigned char)png[25], 6) << what << ": colour type";
    EXPECT_EQ((int)(unsigned char)png[28], 0) << what << ": interlace";
    PngPicture picture;
    std::string reason;
    // A correct header proves little about the pixel data, so the whole file is also run through
    // the decoder, which must agree on the size.
    ASSERT_TRUE(DecodePng(png.data(), png.size(), &picture, &reason)) << what << ": " << reason;
    EXPECT_EQ(picture.width, (uint32_t)size);
    EXPECT_EQ(picture.height, (uint32_t)size);
}

// Gives a default-constructed Image when the PNG cannot be decoded. The failure is not reported
// here, so the caller has to notice it from the result.
Image Decode(const std::string& png) {
    PngPicture picture;
    std::string reason;
    Image image;
    if (!DecodePng(png.data(), png.size(), &picture, &reason)) return image;
    image = Image((int)picture.width, (int)picture.height);
    image.rgba = picture.rgba;
    return image;
}

Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    Image image(w, h);
    FillImage(image, r, g, b, a);
    return image;
}

// The pointer goes into pack.files, so it is valid only while that PackResult lives and its list
// is unchanged. Null means the pack has no file of that name, which tests check where its absence
// is a likely failure.
const PackOutput* Output(const PackResult& pack, const std::string& name) {
    for (const PackOutput& file : pack.files)
        if (file.name == name) return &file;
    return nullptr;
}

std::string Lines(const PackResult& pack) { return PackReportText(pack.report); }

// One entry is pushed for each row of StationTable, in its order, so an index into the result is
// the station's row.
std::vector<std::string> Placeholders() {
    std::vector<std::string> badges;
    for (int row = 0; row < kStationCount; ++row) {
        std::string bytes, error;
        ReadWholeFile(std::string(DIALGLYPHS_LOGO_DIR) + "/" + StationTable[row].stem + ".png", &bytes, &error);
        badges.push_back(bytes);
    }
    return badges;
}

// In the basn names the digit before the letter is the PNG colour type and the last two digits are
// the bit depth: basn6a16 is RGBA with 16 bits a sample, basn3p01 a palette with 1 bit a pixel.
const char* const kReadable[] = {
    "basn0g01.png", "basn0g02.png", "basn0g04.png", "basn0g08.png", "basn0g16.png", "basn2c08.png",
    "basn2c16.png", "basn3p01.png", "basn3p02.png", "basn3p04.png", "basn3p08.png", "basn4a08.png",
    "basn4a16.png", "basn6a08.png", "basn6a16.png", "ftbbn3p08.png", "ftbrn2c08.png", "ftp1n3p08.png",
    "ibasn6a16.png", "ibasn3p08.png", "ibasn0g01.png", "iftbbn0g04.png", "photo-96x48.jpg",
    "progressive-40x90.jpg", "gray-50x30.jpg", "cmyk-30x30.jpg", "camera-4800x3200.jpg", "animated-60x40.gif",
    "interlaced-33x21.gif",
};

TEST(PackPictures, EveryKindBecomesASquareRgbaPngOfEachSize) {
    NEED_CONFORMANCE_IMAGES(libpng);
    for (int size : kPackSizes) {
        for (const char* name : kReadable) {
            PackOptions options;
            options.size = size;
            PackPicture picture;
            // Only the extension of the fixture's name is kept, so photo-96x48.jpg is handed over
            // as head.jpg and matches row 0 by its stem. The fixture's own name would match no
            // station.
            picture.name = std::string("head.") + (strrchr(name, '.') + 1); // any name of the head station
            picture.bytes = Fixture(name);
            PackResult pack = MakePack({picture}, {}, options);
            const PackOutput* head = Output(pack, "head.png");
            ASSERT_NE(head, nullptr) << name << ":\n" << Lines(pack);
            ExpectPlainRgbaPng(head->bytes, size, name);
            EXPECT_EQ(pack.stationsWithPicture, 1) << name;
        }
    }
}

TEST(PackPictures, TransparencyOfPalettesAndGifsIsKept) {
    NEED_CONFORMANCE_IMAGES(libpng);
    // tRNS of a palette, tRNS of RGB, a GIF's transparent colour: each leaves transparent pixels.
    for (const char* name : {"ftbbn3p08.png", "ftbrn2c08.png", "animated-60x40.gif"}) {
        Image picture;
        std::string error;
        // DecodePicture is called directly, without the fitting step. Fitting a 60x40 picture
        // inside a square adds transparent rows of its own, and these would make the count below
        // pass even if the picture's transparency had been lost.
        ASSERT_TRUE(DecodePicture(Fixture(name), 256, PackFit::kInside, &picture, &error)) << name << ": " << error;
        int transparent = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The
        // comparison adds 1 for each fully transparent pixel.
        for (size_t i = 3; i < picture.rgba.size(); i += 4) transparent += picture.rgba[i] == 0;
        EXPECT_GT(transparent, 0) << name;
    }
}

TEST(PackPictures, GifGivesItsFirstFrame) {
    // The animation's first frame is a red disc on transparency, the second solid blue.
    Image picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(Fixture("animated-60x40.gif"), 256, PackFit::kInside, &picture, &error)) << error;
    // The picture is smaller than the 256 asked for and comes back at its own 60 pixels, so
    // decoding does not enlarge. That is also why (30, 20) below is its centre.
    ASSERT_EQ(picture.width, 60);
    const uint8_t* centre = picture.At(30, 20);
    EXPECT_GT(centre[0], 200);
    // Red alone would not rule out a blend of the two frames. Low blue here and a transparent
    // corner below show that nothing of the solid blue frame was drawn over the first.
    EXPECT_LT(centre[2], 50);
    EXPECT_EQ(picture.At(0, 0)[3], 0);
}

TEST(PackPictures, LargeJpegDecodesScaledDownNotWhole) {
    // 4800x3200: an eighth of each side still gives the 256 square its pixels, so no more is
    // decoded; filling needs the shorter side, 3200 / 8 = 400 >= 256, so the same.
    struct Case {
        int size;
        // Decides which side must still reach the size after scaling: the longer one for kInside,
        // the shorter one for kFill.
        PackFit fit;
        // Filling 512 needs the shorter side to reach 512. An eighth gives 3200 / 8 = 400, too
        // few, so a quarter is decoded: 1200x800. Filling 128 would be served by less than 400,
        // yet an eighth is the smallest scale expected.
        int width, height;
    } cases[] = {
        {256, PackFit::kInside, 600, 400}, {512, PackFit::kInside, 600, 400},
        {512, PackFit::kFill, 1200, 800},  {128, PackFit::kFill, 600, 400},
    };
    std::string camera = Fixture("camera-4800x3200.jpg");
    for (const Case& c : cases) {
        Image picture;
        std::string error;
        ASSERT_TRUE(DecodePicture(camera, c.size, c.fit, &picture, &error)) << error;
        EXPECT_EQ(picture.width, c.width) << c.size;
        EXPECT_EQ(picture.height, c.height) << c.size;
    }
}

TEST(PackPictures, BrokenAndHostileFilesAreRefusedByNameAndTheRestIsMade) {
    NEED_CONFORMANCE_IMAGES(libpng);
    struct Case {
        const char* file;
        // A std::string with its own length, since these bytes are binary and may contain NULs.
        // That is also why the three-byte JPEG start is built with an explicit count.
        std::string bytes;
        // A fragment that must occur in this file's own report line, not the whole message.
        const char* reason;
    } cases[] = {
        {"head.png", Fixture("bad-checksum.png"), "a broken PNG (IDAT"},
        {"dcfm.jpg", Fixture("cut-short.jpg"), "cut short"},
        {"jah.gif", Fixture("cut-short.gif"), "broken GIF"},
        {"rise.png", Fixture("huge-header.png"), "20000x20000 is more than 100 megapixels"},
        {"lips.gif", Fixture("huge-screen.gif"), "65535x65535 is more than 100 megapixels"},
        {"game.png", "", "an empty file"},
        {"msx.png", "just some text\n", "not a picture"},
        {"flashbk.jpg", std::string("\xFF\xD8\xFF", 3), "broken JPEG"},
        {"chatter.png", Fixture("basn6a08.png").substr(0, 100), "broken PNG"},
        // The reason quotes the file's own chunk type, here with a NUL byte: shown, not passed on.
        {"none.png", Fixture("nul-in-chunk-type.png"), "invalid chunk type"},
    };
    std::vector<PackPicture> pictures;
    for (const Case& c : cases) {
        PackPicture picture;
        // The ten broken files are named after ten different stations, so none of them can be
        // reported as a second picture instead of being refused. The folder prefix must come back
        // in the report, while the output file carries the bare stem.
        picture.name = std::string("pics/") + c.file;
        picture.bytes = c.bytes;
        pictures.push_back(picture);
    }
    PackPicture good;
    // The good picture comes last and belongs to a station none of the broken ones uses, so it is
    // made only if the refusals before it do not stop the run.
    good.name = "pics/mp3.png";
    good.bytes = Fixture("basn6a08.png");
    pictures.push_back(good);

    PackOptions options;
    // With empty slots left out, the list of files holds only logos made from pictures, which lets
    // the check below demand exactly one.
    options.missing = PackMissing::kLeaveEmpty;
    PackResult pack = MakePack(pictures, {}, options);
    std::string report = Lines(pack);
    for (const Case& c : cases) {
        std::string line = std::string("pics/") + c.file + ": refused: ";
        size_t at = report.find(line);
        ASSERT_NE(at, std::string::npos) << c.file << ":\n" << report;
        // Cut at the end of the line, so that a reason given for another file cannot satisfy this
        // case.
        std::string message = report.substr(at, report.find('\n', at) - at);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    // The loop variable is unsigned: as a signed char, a byte of 0x80 or more would be negative
    // and fail the comparison. A NUL copied from the chunk type of none.png would be caught here.
    for (unsigned char c : report) ASSERT_TRUE(c >= 0x20 || c == '\n') << "a control byte in the report:\n" << report;
    ASSERT_EQ(pack.files.size(), 1u) << report;
    EXPECT_EQ(pack.files[0].name, "mp3.png");
    EXPECT_EQ(pack.stationsWithPicture, 1);
}

TEST(PackMatching, StemsAndNamesInAnyCaseAndAsPeopleNameFiles) {
    struct Case {
        const char* name;
        // The expected row of StationTable, or -1 for no station.
        int row;
    } cases[] = {
        {"head.png", 0},          {"HEAD.PNG", 0},         {"Head Radio.jpg", 0},    {"my pics/Head Radio.jpg", 0},
        {"C:\\logos\\jah.gif", 2}, {"double clef fm.webp", 1}, {"Radio off.png", kStationOff},
        {"MP3 Player.svg", kStationMp3}, {"mp3", kStationMp3}, {"flashbk.tar.gz", -1},  {"heads.png", -1},
        {".png", -1},            {"", -1},                {"none.png", kStationOff},
        // Folded: separators, trailing spaces, copy marks and doubled extensions.
        {"Head-Radio.jpg", 0},    {"head_radio.png", 0},   {"HEAD RADIO.gif", 0},    {"Rise FM .png", 3},
        {"Jah Radio (1).jpg", 2}, {"msx.png.png", 6},      {"Lips-106.webp", 4},     {"Double.Clef.FM.png", 1},
        {"flash_bk.PNG", 7},      {"mp3 (12).png", kStationMp3}, {"game.JPG.jpeg", 5}, {"chatter (2).png.png", 8},
        {"Radio_Off (1).gif", kStationOff}, {"head - Copy.png", 0}, {"Head Radio copy.jpg", 0},
        {"jah copy 2.png", 2},    {"jah - Copy (2).png", 2}, {"copy.png", -1},       {"jah copy2.png", -1},
        // Not copy marks or extensions: still no station.
        {"jah (x).png", -1},      {"jah ().png", -1},      {"(1).png", -1},          {"msx.txt.png", -1},
        {"head radio 2.png", -1}, {"--.png", -1},
    };
    // Traced on two names: "jah - Copy (2).png" loses its extension, the "(2)" and the "- Copy",
    // which leaves jah, row 2. "head radio 2.png" keeps its bare 2, as a number counts as a copy
    // mark only in brackets or after the word copy, and so gives -1.
    for (const Case& c : cases) EXPECT_EQ(MatchStation(c.name), c.row) << c.name;
}

// Of two pictures for one station, one given by hand wins, then one named exactly after the
// station, then the first; the report says which one is used and why, whichever comes first.
TEST(PackReport, OfTwoPicturesForAStationTheReportSaysWhichWonAndWhy) {
    NEED_CONFORMANCE_IMAGES(libpng);
    struct Case {
        // Exactly after the station means the stem in its own letter case. "Head Radio.png" and
        // "HEAD.png" both match row 0 only after folding, so neither outranks the other and the
        // first wins, whereas a later head.png beats "Head Radio (1).png".
        const char* first;
        // The station's row when the picture is given by hand, or -1 to have it matched by its
        // name.
        int firstStation;
        const char* second;
        int secondStation;
        const char* ignored; // the whole "ignored" line
    } cases[] = {
        {"Head Radio (1).png", -1, "head.png", -1,
         "Head Radio (1).png: ignored: a second picture for HEAD RADIO (head.png): head.png is named exactly after it and is used"},
        {"head.png", -1, "head_radio.png", -1,
         "head_radio.png: ignored: a second picture for HEAD RADIO (head.png): head.png is named exactly after it and is used"},
        {"Head Radio.png", -1, "HEAD.png", -1,
         "HEAD.png: ignored: a second picture for HEAD RADIO (head.png): Head Radio.png came first and is used"},
        {"head-radio.png", -1, "head (1).png", -1,
         "head (1).png: ignored: a second picture for HEAD RADIO (head.png): head-radio.png came first and is used"},
        {"head.png", -1, "IMG_7.png", 0,
         "head.png: ignored: a second picture for HEAD RADIO (head.png): IMG_7.png was given to it by hand and is used"},
        {"IMG_7.png", 0, "IMG_8.png", 0,
         "IMG_8.png: ignored: a second picture for HEAD RADIO (head.png): IMG_7.png was given to it by hand first and is used"},
    };
    for (const Case& c : cases) {
        std::vector<PackPicture> pictures(2);
        pictures[0].name = c.first;
        pictures[0].station = c.firstStation;
        pictures[1].name = c.second;
        pictures[1].station = c.secondStation;
        // Both pictures have the same bytes, so the choice can rest only on names, order and what
        // was given by hand.
        for (PackPicture& picture : pictures) picture.bytes = Fixture("basn6a08.png");
        PackResult pack = MakePack(pictures, {}, PackOptions());
        std::string report = Lines(pack);
        // The added newline makes the message match up to the end of its line, so extra words
        // after the expected reason fail the test.
        EXPECT_NE(report.find(std::string(c.ignored) + "\n"), std::string::npos) << c.ignored << " in:\n" << report;
        EXPECT_EQ(pack.stationsWithPicture, 1) << report;
        // The options are the defaults, which keep placeholders, but no badges are passed. With
        // nothing to keep, the remaining stations count as slots left empty.
        EXPECT_EQ(PackSummary(pack), "1 logo made, 1 picture not used, " + std::to_string(kStationCount - 1) + " slots left empty")
            << report;
    }
}

TEST(PackReport, UnmatchedAndSecondPicturesAreNamed) {
    NEED_CONFORMANCE_IMAGES(libpng);
    std::vector<PackPicture> pictures(3);
    pictures[0].name = "Head Radio.png";
    pictures[1].name = "HEAD.gif";
    pictures[2].name = "cat.png";
    for (PackPicture& picture : pictures) picture.bytes = Fixture("basn6a08.png");
    // The second picture gets different contents from the first. The size in the report is that of
    // the source picture, 32x32 for basn6a08.png, so the last check below also shows that the GIF
    // was not the one used.
    pictures[1].bytes = Fixture("animated-60x40.gif");
    PackResult pack = MakePack(pictures, {}, PackOptions());
    std::string report = Lines(pack);
    EXPECT_NE(report.find("HEAD.gif: ignored: a second picture for HEAD RADIO (head.png)"), std::string::npos) << report;
    EXPECT_NE(report.find("cat.png: unmatched: no station has the stem or name 'cat'"), std::string::npos) << report;
    EXPECT_NE(report.find("head.png: logo: 32x32 from Head Radio.png"), std::string::npos) << report;
}

// A picture given a station by hand is that station's whatever its name, and wins over one
// matched by name wherever each comes; the summary counts what became of every picture.
TEST(PackReport, APictureGivenByHandWinsAndTheSummaryCountsEachKind) {
    NEED_CONFORMANCE_IMAGES(libpng);
    struct Given {
        const char* name;
        // A row of StationTable, or -1 to match by name. In the third case jah.png is given to row
        // 0, which leaves row 2 free for "Jah Radio.png": a name counts for nothing once a station
        // is given by hand.
        int station;
    };
    struct Case {
        std::vector<Given> given;
        const char* usedForHead; // the picture head.png is made from
        std::vector<const char*> lines;
        std::string summary;
    } cases[] = {
        {{{"head.png", -1}, {"IMG_0001.jpg", 0}}, "IMG_0001.jpg",
         {"head.png: ignored: a second picture for HEAD RADIO (head.png): IMG_0001.jpg was given to it by hand",
          "head.png: logo: 32x32 from IMG_0001.jpg (given to it by hand)"},
         "1 logo made, 1 picture not used, " + std::to_string(kStationCount - 1) + " placeholders kept"},
        {{{"IMG_0001.jpg", 0}, {"Head Radio.png", -1}, {"IMG_0002.jpg", 0}}, "IMG_0001.jpg",
         {"Head Radio.png: ignored: a second picture for HEAD RADIO (head.png): IMG_0001.jpg was given to it by hand",
          "IMG_0002.jpg: ignored: a second picture for HEAD RADIO (head.png): IMG_0001.jpg was given to it by hand"},
         "1 logo made, 2 pictures not used, " + std::to_string(kStationCount - 1) + " placeholders kept"},
        {{{"jah.png", 0}, {"cat.png", -1}, {"Jah Radio.png", -1}}, "jah.png",
         {"cat.png: unmatched:", "jah.png: logo: 32x32 from Jah Radio.png"},
         "2 logos made, 1 picture for no station, " + std::to_string(kStationCount - 2) + " placeholders kept"},
    };
    for (const Case& c : cases) {
        std::vector<PackPicture> pictures;
        for (const Given& given : c.given) {
            PackPicture picture;
            picture.name = given.name;
            picture.station = given.station;
            // IMG_0002.jpg alone gets a 96x48 picture. Were it wrongly chosen over IMG_0001.jpg,
            // the report would not say 32x32.
            picture.bytes = Fixture(picture.name == "IMG_0002.jpg" ? "photo-96x48.jpg" : "basn6a08.png");
            pictures.push_back(picture);
        }
        PackResult pack = MakePack(pictures, Placeholders(), PackOptions());
        std::string report = Lines(pack);
        for (const char* line : c.lines) EXPECT_NE(report.find(line), std::string::npos) << line << " in:\n" << report;
        EXPECT_NE(report.find(std::string("head.png: logo: 32x32 from ") + c.usedForHead), std::string::npos) << report;
        EXPECT_EQ(PackSummary(pack), c.summary) << report;
    }
    // No bytes are set, so the picture is refused as empty. It was given to station 3 by hand,
    // which is why it counts as refused and not as a picture for no station.
    PackPicture broken;
    broken.name = "x.png";
    broken.station = 3;
    PackResult pack = MakePack({broken}, {}, PackOptions());
    EXPECT_EQ(PackSummary(pack), "0 logos made, 1 picture refused, " + std::to_string(kStationCount) + " slots left empty")
        << Lines(pack);
}

TEST(PackMissingStations, PlaceholderOrLeftOutAsChosen) {
    NEED_CONFORMANCE_IMAGES(libpng);
    PackPicture picture;
    picture.name = "jah.png";
    picture.bytes = Fixture("basn6a08.png");
    std::vector<std::string> badges = Placeholders();

    PackResult kept = MakePack({picture}, badges, PackOptions());
    ASSERT_EQ(kept.files.size(), (size_t)kStationCount) << Lines(kept);
    // The files come in the table's order, whichever of them were made from a picture and
    // whichever are placeholders.
    for (int row = 0; row < kStationCount; ++row) EXPECT_EQ(kept.files[(size_t)row].name, StationTable[row].stem + std::string(".png"));
    EXPECT_NE(Lines(kept).find("head.png: placeholder: no picture for HEAD RADIO: the placeholder badge is kept"),
              std::string::npos);
    // At the badges' own size they are kept pixel for pixel.
    Image badge = Decode(badges[0]), made = Decode(Output(kept, "head.png")->bytes);
    // The decoded pixels are compared, not the files, as the pack may compress the same picture
    // into different bytes.
    EXPECT_EQ(made.rgba, badge.rgba);

    PackOptions empty;
    empty.missing = PackMissing::kLeaveEmpty;
    empty.size = 128;
    // The badges are passed here too, so it is the option and not a lack of badges that leaves the
    // slots empty.
    PackResult left = MakePack({picture}, badges, empty);
    ASSERT_EQ(left.files.size(), 1u);
    EXPECT_NE(Lines(left).find("mp3.png: empty: no picture for MP3 PLAYER: left out, so its slot of the strip stays empty"),
              std::string::npos);
    // Badges resized to the pack's size otherwise.
    PackOptions small;
    small.size = 128;
    // Output points into a temporary PackResult. It lives until the end of this full expression,
    // which covers the whole call, but the pointer must not be stored for a later line.
    ExpectPlainRgbaPng(Output(MakePack({picture}, badges, small), "mp3.png")->bytes, 128, "resized badge");
}

// Where a picture lands in the square, as the bounding box of its opaque pixels.
struct Box {
    // The box starts inside out, so the first opaque pixel sets all four sides. Right and bottom
    // are one past the last pixel, which makes right - left the width. With no opaque pixel it
    // stays inside out.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box OpaqueBox(const Image& image) {
    Box box;
    // Only pixels more than half opaque count, so a faint row of a softened edge does not widen
    // the box.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y)[3] > 127) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

TEST(PackFitting, InsideIsCentredAndUnstretchedFillCropsEvenly) {
    // A 150x50 strip of red, green and blue thirds.
    Image strip(150, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 150; ++x) {
            uint8_t* p = strip.At(x, y);
            // x / 50 is 0, 1 or 2 and picks the red, green or blue byte. The other two stay 0, as
            // a new image starts as transparent black.
            p[x / 50] = 255;
            p[3] = 255;
        }
    Image inside = FitPicture(strip, 256, PackFit::kInside);
    Box box = OpaqueBox(inside);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 256);
    // 256 x 50/150 = 85 rows, centred: (256 - 85) / 2 = 85.
    EXPECT_EQ(box.top, 85);
    // The 256 - 85 = 171 spare rows cannot be halved evenly: 85 go above the strip and 86 below.
    EXPECT_EQ(box.bottom, 170);
    EXPECT_EQ(inside.At(128, 10)[3], 0);

    // To fill the square the 50 rows grow to 256, which makes the strip 768 wide. Cropping 256
    // from each side leaves 256 to 511, exactly the green third. Columns 0 and 255 lie right at
    // its borders, where a crop off by some pixels would show red or blue.
    Image fill = FitPicture(strip, 256, PackFit::kFill);
    for (int x : {0, 128, 255})
        for (int y : {0, 255}) {
            const uint8_t* p = fill.At(x, y);
            EXPECT_EQ(p[3], 255);
            EXPECT_GT(p[1], 250) << x << "," << y; // the middle third, green, only
            EXPECT_LT(p[0], 5);
        }

    // A tall one the other way round, and a picture too thin for a pixel still gives one.
    Box tall = OpaqueBox(FitPicture(Solid(40, 90, 9, 9, 9), 128, PackFit::kInside));
    EXPECT_EQ(tall.top, 0);
    EXPECT_EQ(tall.bottom, 128);
    EXPECT_EQ(tall.left, (128 - 57) / 2);
    // 128 x 40/90 = 56.9, taken to the nearest whole pixel. Cutting the fraction off would give
    // 56.
    EXPECT_EQ(tall.right - tall.left, 57);
    // 128 x 1/4000 is far below half a pixel and would round to no rows, so the height has to be
    // held at one.
    Box thin = OpaqueBox(FitPicture(Solid(4000, 1, 9, 9, 9), 128, PackFit::kInside));
    EXPECT_EQ(thin.bottom - thin.top, 1);
}

TEST(PackFitting, EdgesGainNoDarkFringeAndLightIsAveragedInLinearLight) {
    // A white disc on transparent black: every pixel that shows is white, however faint.
    Image disc(600, 600);
    // The source edge is hard, so partly transparent pixels can come only from the fitting. An
    // average that ignored alpha would mix in the black around the disc and give a half-covered
    // pixel about 188, well under the 254 demanded below.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if ((x - 300) * (x - 300) + (y - 300) * (y - 300) < 250 * 250) memset(disc.At(x, y), 255, 4);
    for (int size : kPackSizes) {
        Image fitted = FitPicture(disc, size, PackFit::kInside);
        int faint = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = fitted.At(x, y);
                if (p[3] == 0) continue;
                // Counts the partly transparent pixels, so that the colour check cannot pass
                // merely because there were none to look at.
                faint += p[3] < 255;
                ASSERT_GE(p[0], 254) << size << ": " << x << "," << y << " alpha " << (int)p[3];
            }
        EXPECT_GT(faint, 0) << "the edge is smooth";
        // The transparent pixels just outside it are white too, for the game's filtering.
        int bled = 0;
        // The loops stay one pixel off the border, which keeps x + 1 inside the image. A pixel is
        // examined when it is transparent and its right neighbour shows, which is the left side of
        // the disc.
        for (int y = 1; y + 1 < size; ++y)
            for (int x = 1; x + 1 < size; ++x)
                if (fitted.At(x, y)[3] == 0 && fitted.At(x + 1, y)[3] != 0) {
                    ASSERT_GE(fitted.At(x, y)[0], 254) << size << ": " << x << "," << y;
                    ++bled;
                }
        EXPECT_GT(bled, 0);
    }
    // Black and white pixels in a checkerboard halved: the mean of their light, sRGB 188, not 128.
    Image board(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            uint8_t* p = board.At(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    // Halving 64 to 32 makes each new pixel from a 2x2 block with two black and two white pixels.
    // Half the light is 0.5 in linear terms, which sRGB encodes as 188; averaging the stored bytes
    // would give 128.
    Image half = FitPicture(board, 32, PackFit::kInside);
    EXPECT_NEAR(half.At(10, 10)[0], 188, 1);
    // Enlarging is smooth too: between a white and a black pixel, greys.
    Image tiny(2, 2);
    memset(tiny.At(0, 0), 255, 4);
    // Only alpha is set: the colour is already 0, so this is an opaque black pixel beside the
    // white one. The lower row stays transparent.
    tiny.At(1, 0)[3] = 255;
    Image big = FitPicture(tiny, 128, PackFit::kInside);
    // Each source pixel covers 64 of the 128 columns, so column 64 lies where white meets black,
    // and row 10 is well within the upper row. Copying the nearest pixel would give 0 or 255 here.
    EXPECT_GT(big.At(64, 10)[0], 10);
    EXPECT_LT(big.At(64, 10)[0], 245);
}

// ---- The command line.

int RunCommand(const std::string& command, std::string* output) {
    // Standard error is joined to the output, so one string holds both the report and the error
    // messages. The command goes through a shell, which is why callers put paths in single quotes.
    std::string full = command + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return -1;
    char chunk[4096];
    size_t got;
    // Clearing lets a test reuse one string for several commands and see only the last one's
    // words.
    output->clear();
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0) output->append(chunk, got);
    int status = pclose(pipe);
    // A command killed by a signal gives -1, as does a pipe that could not be opened. Exit
    // statuses run from 0 to 255, so a crash cannot pass for an expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TempDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/test_pack-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer
    // ending in NUL, not a string's constant data.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    EXPECT_NE(mkdtemp(name.data()), nullptr);
    return name.data();
}

void Copy(const std::string& fixture, const std::string& to) {
    std::string error;
    // A failed ASSERT returns from this helper only. The test goes on without the file and fails
    // again where it is needed.
    ASSERT_TRUE(WriteWholeFile(to, Fixture(fixture), &error)) << error;
}

TEST(PackCommand, AFolderOfMixedPicturesGivesAPlainLogoForEachStationAndNamesTheBrokenOne) {
    NEED_CONFORMANCE_IMAGES(libpng);
    // Only the input folder is made here. The output folder is left for the command to create.
    std::string dir = TempDir(), in = dir + "/in", out = dir + "/out";
    ASSERT_TRUE(MakeDirectories(in));
    Copy("photo-96x48.jpg", in + "/Head Radio.jpg");
    Copy("progressive-40x90.jpg", in + "/dcfm.jpeg");
    Copy("basn3p08.png", in + "/jah.png");
    Copy("basn2c16.png", in + "/Rise FM.png");
    Copy("animated-60x40.gif", in + "/lips.gif");
    Copy("bad-checksum.png", in + "/game.png");
    std::string output;
    // Status 0 although one picture is refused: a broken file does not fail the run as long as
    // some logo is made.
    ASSERT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " --out '" + out + "' '" + in + "'", &output), 0) << output;
    EXPECT_NE(output.find(in + "/game.png: refused: a broken PNG (IDAT"), std::string::npos) << output;
    // The loop covers stations without a picture and game, whose picture was refused. By default
    // they get their placeholder, so every row must have a file.
    for (int row = 0; row < kStationCount; ++row) {
        std::string png, error;
        ASSERT_TRUE(ReadWholeFile(out + "/" + StationTable[row].stem + ".png", &png, &error)) << error;
        ExpectPlainRgbaPng(png, 256, StationTable[row].stem);
    }

    // --leave-empty takes away the older files of stations without a picture, at any --size.
    ASSERT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " --size 512 --fill --leave-empty --out '" + out + "' '" + in +
                      "/lips.gif'",
                  &output),
              0)
        << output;
    struct stat info;
    // The first run wrote head.png into the same folder, so its absence now shows that the second
    // run removed it.
    EXPECT_NE(stat((out + "/head.png").c_str(), &info), 0);
    std::string lips, error;
    ASSERT_TRUE(ReadWholeFile(out + "/lips.png", &lips, &error));
    ExpectPlainRgbaPng(lips, 512, "lips at 512");

    // Nothing made: status 1, nothing written; a bad option: status 2 with its message.
    std::string none = dir + "/none";
    EXPECT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " --out '" + none + "' '" + in + "/game.png'", &output), 1);
    // The output folder itself must not appear either, so the command has to know that it has
    // something to write before creating it.
    EXPECT_NE(stat(none.c_str(), &info), 0);
    EXPECT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " --size 300 --out x y", &output), 2);
    EXPECT_NE(output.find("--size 300: the size is 128, 256 or 512"), std::string::npos) << output;
    EXPECT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " '" + in + "'", &output), 2);
    EXPECT_NE(output.find("--out DIR is needed"), std::string::npos) << output;
    // Neither name belongs to a station, so both are reported as unmatched rather than as files
    // that could not be read. That makes it status 1, not a bad command line.
    EXPECT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " --out '" + none + "' /dev/null '" + in + "/missing.png'", &output), 1);
    EXPECT_NE(output.find("/dev/null: unmatched"), std::string::npos) << output;
    EXPECT_NE(output.find("missing.png: unmatched"), std::string::npos) << output;
    // A folder packed into itself: its pictures are neither replaced nor removed.
    std::string jah, jahAfter;
    ASSERT_TRUE(ReadWholeFile(in + "/jah.png", &jah, &error));
    // Input and output are the same folder. Without the refusal, jah.png would be overwritten by
    // its own logo, and --leave-empty would delete game.png, whose station gets no logo.
    EXPECT_EQ(RunCommand(std::string(DIALGLYPHS_PACK_PATH) + " --leave-empty --out '" + in + "' '" + in + "'", &output), 1);
    EXPECT_NE(output.find("jah.png is one of the pictures given"), std::string::npos) << output;
    ASSERT_TRUE(ReadWholeFile(in + "/jah.png", &jahAfter, &error));
    EXPECT_EQ(jahAfter, jah);
    EXPECT_EQ(stat((in + "/game.png").c_str(), &info), 0) << "the broken picture was removed";
    RunCommand("rm -rf '" + dir + "'", &output);
}

// The last line of what a command printed.
std::string LastLine(const std::string& output) {
    // Finds the last character that is not a newline, so trailing newlines do not yield an empty
    // last line. For "a\nb\n\n" the end is 2, the newline before it is at 1, and the result is
    // "b".
    size_t end = output.find_last_not_of('\n');
    // Reached for empty output and for output made of newlines alone.
    if (end == std::string::npos) return "";
    // With a single line there is no earlier newline, and the line then starts at 0.
    size_t start = output.rfind('\n', end);
    return output.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// --station gives a station its picture whatever the name, ahead of one matched by name and
// without matching it a second time from its folder; a mistake in it is a bad command line
// saying what to give. The last line is the pack's summary.
TEST(PackCommand, StationsGivenByHandAndTheSummaryLast) {
    std::string dir = TempDir(), in = dir + "/in", out = dir + "/out";
    ASSERT_TRUE(MakeDirectories(in));
    // The three pictures have different sizes, 96x48, 40x90 and 50x30, so the size in a report
    // line tells which of them became the logo.
    Copy("photo-96x48.jpg", in + "/IMG_0001.jpg");
    Copy("progressive-40x90.jpg", in + "/head.jpg");
    Copy("gray-50x30.jpg", in + "/Jah Radio (1).jpg");
    const std::string pack = std::string(DIALGLYPHS_PACK_PATH) + " --leave-empty --out '" + out + "' ";
    struct Case {
        // Passed through the shell: in --station head='...' the quoted path joins the text before
        // it into one argument. In the first case IMG_0001.jpg is also in the folder given.
        // Matched again there, it would add a picture for no station to the summary.
        std::string arguments;
        int status;
        std::vector<std::string> said; // each somewhere in the output
        // Left empty for the bad command lines, whose last line is then not checked.
        std::string last;              // the output's last line
    } cases[] = {
        {"--station head='" + in + "/IMG_0001.jpg' '" + in + "'", 0,
         {"head.png: logo: 96x48 from " + in + "/IMG_0001.jpg (given to it by hand)",
          in + "/head.jpg: ignored: a second picture for HEAD RADIO (head.png): " + in +
              "/IMG_0001.jpg was given to it by hand and is used",
          "jah.png: logo: 50x30 from " + in + "/Jah Radio (1).jpg"},
         "dialglyphs-pack: 2 logos made, 1 picture not used, " + std::to_string(kStationCount - 2) +
             " slots left empty; 2 files of 256x256 written to " + out},
        {"--station MP3='" + in + "/IMG_0001.jpg'", 0, {"mp3.png: logo: 96x48"},
         "dialglyphs-pack: 1 logo made, " + std::to_string(kStationCount - 1) + " slots left empty; 1 file of 256x256 written to " +
             out},
        {"--station radio='" + in + "/head.jpg' '" + in + "'", 2,
         {"--station radio=" + in + "/head.jpg: no station has the stem 'radio': the stems are head, dcfm, jah"}, ""},
        {"--station head='" + in + "/missing.jpg' '" + in + "'", 2,
         {"--station head=" + in + "/missing.jpg: " + in + "/missing.jpg: No such file or directory"}, ""},
        {"--station head='" + in + "' '" + in + "'", 2, {in + " is a folder: give one picture file"}, ""},
        {"--station head '" + in + "'", 2, {"give it as STEM=PICTURE"}, ""},
        {"--station", 2, {"--station needs STEM=PICTURE"}, ""},
        {"'" + in + "/missing.jpg'", 1, {}, "no picture was made into a logo, so nothing was written to " + out},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(RunCommand(pack + c.arguments, &output), c.status) << c.arguments << "\n" << output;
        for (const std::string& said : c.said) EXPECT_NE(output.find(said), std::string::npos) << said << " in:\n" << output;
        // A bad command line must also print the usage, in addition to the message saying what is
        // wrong.
        if (c.status == 2) EXPECT_NE(output.find("usage: dialglyphs-pack"), std::string::npos) << output;
        if (!c.last.empty()) {
            // A fragment is enough, so the last case can leave out what the command prints before
            // its message.
            EXPECT_NE(LastLine(output).find(c.last), std::string::npos) << c.last << " last in:\n" << output;
        }
    }
    std::string output;
    RunCommand("rm -rf '" + dir + "'", &output);
}

} // namespace
