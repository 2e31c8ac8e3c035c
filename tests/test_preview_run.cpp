// The preview program end to end: it runs the built plug-in in the substitute game, and its
// pictures show the strip where the plug-in's layout puts it, through a whole story of taps;
// bad input gets one message naming the file (and line) and leaves nothing behind.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gif_lib.h>

#include "display/station_table.h"
#include "display/strip_layout.h"
#include "image/gif_writer.h"
#include "image/png_io.h"
#include "render/renderer.h"
#include "station_ring.h"

namespace {

const char* Stem(int row) { return StationTable[row].stem; }

// A distinct, fully opaque colour for each station of the test pack.
void StationColour(int row, uint8_t rgb[3]) {
    rgb[0] = (uint8_t)(40 + row * 20);
    rgb[1] = (uint8_t)(250 - row * 20);
    rgb[2] = (uint8_t)(row % 2 ? 220 : 30);
}

std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, got);
        fclose(file);
    }
    return text;
}

void WriteText(const std::string& path, const std::string& text) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' || (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

struct Workspace {
    std::string root;
    Workspace() {
        char pattern[] = "/tmp/dialglyphs-preview-test-XXXXXX";
        root = mkdtemp(pattern);
    }
    ~Workspace() { EXPECT_EQ(0, system(("rm -rf '" + root + "'").c_str())); }
    std::string Path(const std::string& name) const { return root + "/" + name; }

    // Eight-pixel squares of one colour each, or with one station left out or broken.
    std::string MakePack(const std::string& name, const char* skip = nullptr, const char* notPng = nullptr) const {
        std::string dir = Path(name);
        mkdir(dir.c_str(), 0755);
        for (int row = 0; row < kStationCount; ++row) {
            std::string path = dir + "/" + Stem(row) + ".png";
            if (skip && strcmp(skip, Stem(row)) == 0) continue;
            if (notPng && strcmp(notPng, Stem(row)) == 0) {
                WriteText(path, "GIF89a not really a picture");
                continue;
            }
            Image square(8, 8);
            uint8_t rgb[3];
            StationColour(row, rgb);
            FillImage(square, rgb[0], rgb[1], rgb[2]);
            std::string error;
            EXPECT_TRUE(WritePngFile(path, square, true, &error)) << error;
        }
        return dir;
    }

    struct Result {
        int status;
        std::string out, err;
    };
    Result Run(const std::string& arguments) const {
        std::string command = "cd '" + root + "' && '" DIALGLYPHS_PREVIEW_PATH "' " + arguments + " >'" + Path("stdout") +
                              "' 2>'" + Path("stderr") + "'";
        int status = system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(Path("stdout")), ReadText(Path("stderr"))};
    }
};

Image ReadFrame(const std::string& path) {
    Image image;
    std::string error;
    EXPECT_TRUE(ReadPngFile(path, &image, &error)) << error;
    return image;
}

// The colour a station's logo gives at (x, y) when drawn with the given alpha over the backdrop.
std::vector<int> Expected(const Image& backdrop, int row, int alpha, int x, int y) {
    uint8_t rgb[3];
    StationColour(row, rgb);
    Image pixel(1, 1);
    memcpy(pixel.At(0, 0), backdrop.At(x, y), 4);
    BlendOver(pixel.At(0, 0), rgb[0], rgb[1], rgb[2], (float)alpha / 255.0f);
    return {pixel.At(0, 0)[0], pixel.At(0, 0)[1], pixel.At(0, 0)[2]};
}

std::vector<int> At(const Image& frame, int x, int y) {
    const uint8_t* p = frame.At(x, y);
    return {p[0], p[1], p[2]};
}

TEST(PreviewRun, FirstFullFrameHasTheFiveLogosWhereTheLayoutSays) {
    Workspace work;
    std::string pack = work.MakePack("pack");
    WriteText(work.Path("plan.txt"), "0 station 0\n0 name on\n400 end\n");
    Workspace::Result run = work.Run("--logos pack --timeline plan.txt --frames 200 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    Image frame = ReadFrame(work.Path("out/frame-000200ms.png"));
    ASSERT_EQ(frame.width, 1920);
    ASSERT_EQ(frame.height, 1080);
    Image backdrop(1920, 1080);
    DrawBackdrop(backdrop);

    // Centre: head, opaque, in left 868.2, top 16.2, right 1051.8, bottom 199.8; a pixel is
    // drawn when its centre lies inside.
    for (auto [x, y] : {std::pair{960, 108}, {868, 16}, {1051, 199}, {868, 199}, {1051, 16}})
        EXPECT_EQ(At(frame, x, y), Expected(backdrop, 0, 255, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{867, 108}, {1052, 108}, {960, 15}, {960, 200}})
        EXPECT_EQ(At(frame, x, y), At(backdrop, x, y)) << "outside the centre logo at " << x << "," << y;

    // Sides: 156.06 square, centred at y 108 and x = 960 -+ 184.518 and -+ 355.266, alpha 89;
    // left of head come the ring's last two stations (the last Fm row and radio off), right of
    // it its second and third (dcfm and jah).
    struct Side {
        float centre;
        int row;
    };
    const std::vector<int32_t> ring = ExpectedRing(false);
    const int ringCount = (int)ring.size();
    for (const Side& side : {Side{960.0f - 355.266f, ring[ringCount - 2]}, Side{960.0f - 184.518f, ring[ringCount - 1]},
                             Side{960.0f + 184.518f, ring[1]}, Side{960.0f + 355.266f, ring[2]}}) {
        float left = side.centre - 78.03f, right = side.centre + 78.03f;
        int first = (int)ceilf(left - 0.5f), last = (int)ceilf(right - 0.5f) - 1;
        SCOPED_TRACE(testing::Message() << "side logo at " << side.centre);
        EXPECT_EQ(At(frame, (int)side.centre, 108), Expected(backdrop, side.row, 89, (int)side.centre, 108));
        EXPECT_EQ(At(frame, first, 31), Expected(backdrop, side.row, 89, first, 31)); // top 29.97
        EXPECT_EQ(At(frame, last, 185), Expected(backdrop, side.row, 89, last, 185)); // bottom 186.03
        EXPECT_EQ(At(frame, first - 1, 108), At(backdrop, first - 1, 108));
        EXPECT_EQ(At(frame, last + 1, 108), At(backdrop, last + 1, 108));
        EXPECT_EQ(At(frame, (int)side.centre, 28), At(backdrop, (int)side.centre, 28));
    }
    // Nothing else on the screen: beyond the strip and below it, the backdrop.
    EXPECT_EQ(At(frame, 500, 108), At(backdrop, 500, 108));
    EXPECT_EQ(At(frame, 1420, 108), At(backdrop, 1420, 108));
    EXPECT_EQ(At(frame, 960, 600), At(backdrop, 960, 600));
}

// The default story: which station's logo stands in the middle when, and what was printed.
TEST(PreviewRun, DefaultTimelineTellsTheWholeStory) {
    Workspace work;
    work.MakePack("pack");
    Workspace::Result run = work.Run("--logos pack --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    Image backdrop(1920, 1080);
    DrawBackdrop(backdrop);
    struct Moment {
        unsigned time;
        int row; // the centre logo's station, -1 for no strip
    };
    for (const Moment& m : {Moment{600, 0}, {1600, 1}, {3000, 0}, {5600, -1}, {6400, 0}, {8500, -1}}) {
        char name[64];
        snprintf(name, sizeof(name), "out/frame-%06ums.png", m.time);
        SCOPED_TRACE(name);
        Image frame = ReadFrame(work.Path(name));
        if (m.row < 0) EXPECT_EQ(At(frame, 960, 108), At(backdrop, 960, 108));
        else EXPECT_EQ(At(frame, 960, 108), Expected(backdrop, m.row, 255, 960, 108));
    }
    // Mid-fade and mid-slide frames are neither the backdrop nor a logo at rest.
    Image fading = ReadFrame(work.Path("out/frame-000060ms.png"));
    EXPECT_NE(At(fading, 960, 108), At(backdrop, 960, 108));
    EXPECT_NE(At(fading, 960, 108), Expected(backdrop, 0, 255, 960, 108));

    for (const char* line : {"1200 ms  tap right at (1145, 108): taken by the plug-in; the game steps the radio to 1 dcfm",
                             "2400 ms  tap left at (775, 108): taken by the plug-in; the game steps the radio to 0 head",
                             "6000 ms  tap centre at (960, 108): taken by the plug-in; the radio stays on 0 head",
                             "wrote out/contact-sheet.png", "wrote out/preview.gif", "wrote out/frame-008500ms.png"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;

    // The GIF: 480 wide, one frame each 50 ms through the 8.6 s.
    int code = 0;
    GifFileType* gif = DGifOpenFileName(work.Path("out/preview.gif").c_str(), &code);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 480);
    EXPECT_EQ(gif->SHeight, 270);
    EXPECT_EQ(gif->ImageCount, 8600 / 50 + 1);
    DGifCloseFile(gif, &code);
    Image sheet = ReadFrame(work.Path("out/contact-sheet.png"));
    EXPECT_GT(sheet.width, 4 * 384);
    std::vector<std::string> names = Entries(work.Path("out"));
    EXPECT_EQ(names.size(), 16u + 4u) << "sixteen frames, the two sheets, the GIF and the report, and no leftovers";
}

TEST(PreviewRun, GameTextShowsOnlyWhenThePluginLetsItThrough) {
    Workspace work;
    WriteText(work.Path("plan.txt"), "0 station 2\n0 name on\n300 end\n");
    WriteText(work.Path("shown.ini"), "HideText=0\nDebug=1\n");
    Image backdrop(1280, 720);
    DrawBackdrop(backdrop);
    for (const char* settings : {"", "--settings shown.ini"}) {
        SCOPED_TRACE(settings);
        Workspace::Result run = work.Run(std::string("--screen 1280x720 --timeline plan.txt --frames 200 --out out ") + settings);
        ASSERT_EQ(run.status, 0) << run.err;
        Image frame = ReadFrame(work.Path("out/frame-000200ms.png"));
        int changed = 0; // the name is printed at the bottom left
        for (int y = 600; y < 720; ++y)
            for (int x = 0; x < 640; ++x) changed += At(frame, x, y) != At(backdrop, x, y);
        if (*settings) EXPECT_GT(changed, 500);
        else EXPECT_EQ(changed, 0);
    }
    EXPECT_NE(ReadText(work.Path("out/Dialglyphs.log")).find("station 2"), std::string::npos)
        << "with Debug=1 the plug-in's log is kept";
}

// What a viewer shows after the GIF's first `frames` frames.
Image CompositeGif(const std::string& path, int frames) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    Image canvas;
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << path << ": not a GIF";
        return canvas;
    }
    canvas = Image(gif->SWidth, gif->SHeight);
    for (int i = 0; i < frames && i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        for (int y = 0; y < image.ImageDesc.Height; ++y)
            for (int x = 0; x < image.ImageDesc.Width; ++x) {
                int index = image.RasterBits[y * image.ImageDesc.Width + x];
                if (index == control.TransparentColor) continue;
                uint8_t* p = canvas.At(image.ImageDesc.Left + x, image.ImageDesc.Top + y);
                p[0] = map->Colors[index].Red;
                p[1] = map->Colors[index].Green;
                p[2] = map->Colors[index].Blue;
                p[3] = 255;
            }
    }
    DGifCloseFile(gif, &code);
    return canvas;
}

TEST(GifWriter, UncoveredBackdropLooksAsItDidBefore) {
    // A backdrop of more colours than a palette holds, a busy square passing over it, and the
    // backdrop again.
    Image backdrop(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = backdrop.At(x, y);
            p[0] = (uint8_t)(x * 4), p[1] = (uint8_t)(y * 5), p[2] = (uint8_t)((x + y) * 2), p[3] = 255;
        }
    Image covered = backdrop;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 40; ++x) {
            uint8_t* p = covered.At(x, y);
            p[0] = (uint8_t)(x * 7), p[1] = (uint8_t)(y * 11), p[2] = (uint8_t)(x * y), p[3] = 255;
        }
    Workspace work;
    std::string path = work.Path("t.gif"), error;
    GifWriter gif;
    ASSERT_TRUE(gif.Open(path, 64, 48, &error)) << error;
    for (const Image* frame : {&backdrop, &covered, &backdrop}) ASSERT_TRUE(gif.AddFrame(*frame, 50, &error)) << error;
    ASSERT_TRUE(gif.Close(&error)) << error;
    Image first = CompositeGif(path, 1), last = CompositeGif(path, 3), middle = CompositeGif(path, 2);
    EXPECT_EQ(first.rgba, last.rgba);
    EXPECT_NE(first.rgba, middle.rgba);
}

TEST(PlaceholderLogos, ADistinctBadgeForEachStationWithTransparencyAround) {
    std::vector<std::vector<int>> faces;
    for (const StationRow& station : StationTable) {
        const char* stem = station.stem;
        SCOPED_TRACE(stem);
        Image logo = ReadFrame(std::string(DIALGLYPHS_LOGO_DIR) + "/" + stem + ".png");
        ASSERT_EQ(logo.width, 256);
        ASSERT_EQ(logo.height, 256);
        EXPECT_EQ(logo.At(2, 2)[3], 0) << "transparent outside the badge";
        EXPECT_EQ(logo.At(128, 40)[3], 255) << "opaque inside";
        // Its name is written across the middle: there the face's colour changes.
        int differing = 0;
        for (int x = 40; x < 216; ++x) differing += At(logo, x, 128) != At(logo, 128, 40);
        EXPECT_GT(differing, 20);
        faces.push_back(At(logo, 128, 40));
    }
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b) {
            int distance = abs(faces[a][0] - faces[b][0]) + abs(faces[a][1] - faces[b][1]) + abs(faces[a][2] - faces[b][2]);
            EXPECT_GT(distance, 40) << Stem(a) << " and " << Stem(b) << " look alike";
        }
}

// A short story with the test pack: the name shows on Head Radio for 400 ms.
Workspace::Result RunShortStory(const Workspace& work, const std::string& arguments) {
    work.MakePack("pack");
    WriteText(work.Path("plan.txt"), "0 station 0\n0 name on\n400 end\n");
    return work.Run("--logos pack --timeline plan.txt --out out " + arguments);
}

// A pack with a missing, a misnamed and a broken logo and a settings file with a line the
// plug-in ignores: the preview finishes, names each problem with its file (and line), and the
// plug-in meets the pack as on the phone: those slots stay empty, its log shows null pointers.
TEST(PreviewRun, BrokenPackAndSettingsAreReportedAndPlayedAsOnThePhone) {
    Workspace work;
    std::string pack = work.MakePack("p", "mp3", "lips");
    ASSERT_EQ(rename((pack + "/head.png").c_str(), (pack + "/Head.png").c_str()), 0);
    WriteText(work.Path("s.ini"), "Debug=1\nSize = 0.3\n");
    WriteText(work.Path("plan.txt"), "0 station 0\n0 name on\n400 end\n");
    Workspace::Result run = work.Run("--settings s.ini --logos p --timeline plan.txt --frames 200,300 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* line : {"s.ini:2: warning: spaces around the '='", "s.ini:1: value: Debug=1\n",
                             "p/Head.png: warning: differs from head.png only in case",
                             "p/head.png: empty: missing: the plug-in reads texdb/radio/head.png",
                             "p/lips.png: empty: a GIF", "p/mp3.png: empty: missing",
                             "p/dcfm.png: logo: 8x8, fills the dcfm slot (row 1)\n",
                             "--- 2 warnings, 0 unknown keys, 3 empty logo slots\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    std::string report = ReadText(work.Path("out/report.txt"));
    EXPECT_EQ(report.rfind("2 warnings, 0 unknown keys, 3 empty logo slots\ns.ini:2: warning: spaces around", 0), 0u)
        << "the summary first, then the warnings:\n" << report;
    EXPECT_NE(report.find("p/mp3.png: empty: missing"), std::string::npos) << report;
    EXPECT_NE(run.out.find(report), std::string::npos) << "the file holds what was printed";

    std::string log = ReadText(work.Path("out/Dialglyphs.log"));
    for (const char* stem : {"head", "lips", "mp3"})
        EXPECT_NE(log.find("/texdb/radio/" + std::string(stem) + ".png: (nil)\n"), std::string::npos) << stem << "\n" << log;
    EXPECT_NE(log.find("\ntexdb/radio/dcfm.png: 0x"), std::string::npos) << log;
    EXPECT_EQ(log.find("station 10"), std::string::npos) << "the log is the story's, not the stations sheet's";

    // Head Radio plays: its slot in the middle stays empty, its neighbours are drawn.
    EXPECT_EQ(Entries(work.Path("out")).size(), 2u + 5u) << "every frame, and the log";
    Image frame = ReadFrame(work.Path("out/frame-000200ms.png"));
    Image backdrop(1920, 1080);
    DrawBackdrop(backdrop);
    EXPECT_EQ(At(frame, 960, 108), At(backdrop, 960, 108));
    EXPECT_EQ(At(frame, 1145, 108), Expected(backdrop, 1, 89, 1145, 108));
}

// A Folder outside texdb is not followed: the preview writes the whole report, the Folder's
// warning among the others, and plays the story with every slot empty, as for any run with
// warnings.
TEST(PreviewRun, AFolderOutsideTexdbLeavesEverySlotEmptyAndTheReportWhole) {
    Workspace work;
    work.MakePack("pack");
    WriteText(work.Path("up.ini"), "Debug=1\nFolder=../x\nSide=20\nSize=2\nSideAlpha=300\nY=-0.5\n");
    WriteText(work.Path("plan.txt"), "0 station 0\n0 name on\n400 end\n");
    Workspace::Result run = work.Run("--settings up.ini --logos pack --timeline plan.txt --frames 200 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("logos    pack -> texdb/../x/ (outside texdb: not laid out, every slot stays empty)\n"), std::string::npos)
        << run.out;
    std::string report = ReadText(work.Path("out/report.txt"));
    EXPECT_EQ(report.rfind("5 warnings, 0 unknown keys, 0 empty logo slots\n", 0), 0u) << report;
    for (const char* line : {"up.ini:2: warning: Folder=../x (line 2) leaves the texdb folder", "up.ini:3: warning: Side=20",
                             "up.ini:4: warning: Size=2", "up.ini:5: warning: SideAlpha=300", "up.ini:6: warning: Y=-0.5",
                             "pack/head.png: logo: 8x8"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nnot in:\n" << report;
    std::string log = ReadText(work.Path("out/Dialglyphs.log"));
    for (const StationRow& station : StationTable)
        EXPECT_NE(log.find("/texdb/../x/" + std::string(station.stem) + ".png: (nil)\n"), std::string::npos)
            << station.stem << "\n" << log;
    Image frame = ReadFrame(work.Path("out/frame-000200ms.png"));
    Image backdrop(1920, 1080);
    DrawBackdrop(backdrop);
    EXPECT_EQ(At(frame, 960, 300), At(backdrop, 960, 300)) << "no logo drawn";
}

// Names that are no logo file, and a logo padded far beyond any logo's size, are refused by name
// before anything is read from them; the slot stays empty as the report says, and the run goes on.
TEST(PreviewRun, FifosDevicesAndHugeFilesAreRefusedByName) {
    Workspace work;
    std::string pack = work.MakePack("p", "jah", "rise");
    ASSERT_EQ(unlink((pack + "/rise.png").c_str()), 0);
    ASSERT_EQ(mkfifo((pack + "/jah.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (pack + "/rise.png").c_str()), 0);
    ASSERT_EQ(truncate((pack + "/game.png").c_str(), (off_t)3 << 30), 0); // sparse: no disk taken
    WriteText(work.Path("s.ini"), "Debug=1\n");
    WriteText(work.Path("plan.txt"), "0 station 0\n0 name on\n400 end\n");
    Workspace::Result run = work.Run("--settings s.ini --logos p --timeline plan.txt --frames 200 --out out");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"p/jah.png: empty: not a regular file (a FIFO): it is not read, so the jah slot (row 2) stays empty\n",
                             "p/rise.png: empty: not a regular file (a device): it is not read",
                             "p/game.png: empty: 3072.0 MB, far larger than any logo needs (at most 16 MB is read): it is not read",
                             "p/head.png: logo: 8x8, fills the head slot (row 0)\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    std::string log = ReadText(work.Path("out/Dialglyphs.log"));
    for (const char* stem : {"jah", "rise", "game"})
        EXPECT_NE(log.find("/texdb/radio/" + std::string(stem) + ".png: (nil)\n"), std::string::npos) << stem << "\n" << log;
}

TEST(PreviewRun, StationsSheetShowsEveryStationInTheCentre) {
    Workspace work;
    Workspace::Result run = RunShortStory(work, "--frames 200");
    ASSERT_EQ(run.status, 0) << run.err;
    Image sheet = ReadFrame(work.Path("out/stations-sheet.png"));
    // The strip alone: x 480 to 1440 and y 0 to 246 of the screen (the strip at rest, 866.6 px wide,
    // and a quarter of the centre logo's 183.6 px around it), scaled to 670 x 171 so that the
    // centre logo is 128 px wide (670 / 960 * 183.6 = 128.1), in rows of two (four would make the
    // sheet wider than four ordinary thumbnails), 14 px apart below a 34 px title, each with 40 px
    // of labels. The centre logo's middle, 960, 108 on the screen, is at 335, 75 in them.
    int32_t order[kStationCount];
    ASSERT_EQ(BuildStationRing(true, order), kStationCount) << "the sheet holds every station, in the ring's order";
    EXPECT_EQ(sheet.width, 14 + 2 * (670 + 14));
    EXPECT_EQ(sheet.height, 34 + (kStationCount + 1) / 2 * (171 + 40 + 14) + 14);
    for (int i = 0; i < kStationCount; ++i) {
        int x = 14 + (i % 2) * (670 + 14) + 335, y = 34 + (i / 2) * (171 + 40 + 14) + 75;
        uint8_t rgb[3];
        StationColour(order[i], rgb);
        EXPECT_EQ(At(sheet, x, y), (std::vector<int>{rgb[0], rgb[1], rgb[2]})) << Stem(order[i]);
    }
}

// A second run into the same folder replaces the first run's files and removes those it does not
// write again; other files stay. A run that is interrupted leaves nothing: no temporary files, no
// game directory, and no output folder it made.
TEST(PreviewRun, OutputsOfEarlierRunsGoAndInterruptedRunsLeaveNothing) {
    Workspace work;
    WriteText(work.Path("debug.ini"), "Debug=1\n");
    ASSERT_EQ(RunShortStory(work, "--settings debug.ini --frames 100,300").status, 0);
    ASSERT_EQ(access(work.Path("out/Dialglyphs.log").c_str(), F_OK), 0);
    WriteText(work.Path("out/notes.txt"), "mine");
    WriteText(work.Path("out/.frame-000001ms.png.partial-99999999"), "left by a run that was killed");
    std::string alive = ".report.txt.partial-" + std::to_string((long)getpid());
    WriteText(work.Path("out/" + alive), "a run still going");
    Workspace::Result run = RunShortStory(work, "--frames 200");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names = Entries(work.Path("out"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{alive, "contact-sheet.png", "frame-000200ms.png", "notes.txt",
                                               "preview.gif", "report.txt", "stations-sheet.png"}));

    mkdir(work.Path("tmp").c_str(), 0755);
    WriteText(work.Path("long.txt"), "0 station 0\n0 name on\n3600000 end\n");
    std::string command = "cd '" + work.root + "' && TMPDIR='" + work.Path("tmp") +
                          "' timeout --preserve-status -s INT 2 '" DIALGLYPHS_PREVIEW_PATH "' --logos pack --timeline long.txt "
                          "--out fresh >'" + work.Path("stdout") + "' 2>'" + work.Path("stderr") + "'";
    int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(ReadText(work.Path("stderr")), "dialglyphs-preview: interrupted; nothing written\n");
    EXPECT_EQ(access(work.Path("fresh").c_str(), F_OK), -1) << "the output folder it made is gone";
    EXPECT_TRUE(Entries(work.Path("tmp")).empty()) << "its game directory is gone";
}

TEST(PreviewRun, TallScreensGetSheetsAndGifsOfASaneSize) {
    Workspace work;
    Workspace::Result run = RunShortStory(work, "--screen 64x8192");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"out/contact-sheet.png", "out/stations-sheet.png"}) {
        Image sheet = ReadFrame(work.Path(name));
        EXPECT_LE(sheet.height, 4 * (480 + 40 + 14) + 34 + 14) << name << ": thumbnails at most 480 tall";
        EXPECT_GE(sheet.width, 4 * 200) << name << ": room for the labels";
    }
    int code = 0;
    GifFileType* gif = DGifOpenFileName(work.Path("out/preview.gif").c_str(), &code);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->SHeight, 960);
    EXPECT_EQ(gif->SWidth, 7);
    DGifCloseFile(gif, &code);
}

TEST(PreviewRun, BadInputIsNamedAndLeavesNothingBehind) {
    Workspace work;
    WriteText(work.Path("plan.txt"), "0 name on\n# next\n100 jump\n");
    WriteText(work.Path("afile"), "");
    struct BadCase {
        std::string arguments, message;
    };
    const BadCase cases[] = {
        {"--screen 1920", "--screen: '1920' is not WIDTHxHEIGHT"},
        {"--screen 10x10", "--screen: '10x10' is not WIDTHxHEIGHT"},
        {"--logos nowhere", "nowhere: cannot read: No such file or directory"},
        {"--timeline plan.txt", "plan.txt:3: unknown word 'jump'"},
        {"--timeline missing.txt", "missing.txt: cannot read: No such file or directory"},
        {"--settings missing.ini", "missing.ini: cannot read: No such file or directory"},
        {"--plugin missing.so", "missing.so: cannot read"},
        {"--plugin afile", "cannot load the plug-in"},
        {"--frames 10,ten", "--frames: 'ten' is not a time"},
        {"--bogus 1", "unknown option '--bogus'"},
        {"--out afile", "afile: not a writable directory"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        Workspace::Result run = work.Run(c.arguments + (c.arguments.find("--out") == std::string::npos ? " --out out" : ""));
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err.rfind("dialglyphs-preview: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one message: " << run.err;
        EXPECT_TRUE(Entries(work.Path("out")).empty()) << "nothing written";
    }
}

} // namespace
