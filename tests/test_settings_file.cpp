// The settings file as the player edits it, read by the running plug-in: created on first run,
// and each setting's effect on what the player sees.
#include <errno.h>
#include <linux/capability.h>
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "harness.h"
#include "settings/settings.h"

namespace {

// The default text is fixed: players' files were written with it. Its bytes live in
// settings/settings.cpp; their digest (64-bit FNV-1a) holds them there.
uint64_t Fnv1a(const char* bytes, size_t size) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ (uint8_t)bytes[i]) * 0x100000001b3u;
    return hash;
}

TEST(SettingsFile, CreatedWithTheDefaultTextWhenMissing) {
    Sandbox box;
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box);
        FrameAt(1000);
        std::vector<SimDraw> draws = FrameAt(1500);
        ASSERT_EQ(draws.size(), 5u) << "the defaults apply at once";
    });
    EXPECT_EQ(ReadFileOrEmpty(box.SettingsPath()), std::string(DefaultSettingsText, kDefaultSettingsTextSize));
    EXPECT_EQ(Fnv1a(DefaultSettingsText, kDefaultSettingsTextSize), 0x34adce36865ebf5cu) << "the default text changed";
}

TEST(SettingsFile, EmptyFileStaysEmptyAndMissingDirectoryIsHarmless) {
    Sandbox box;
    box.WriteSettings("");
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box);
        FrameAt(1000);
        EXPECT_EQ(FrameAt(1500).size(), 5u);
    });
    EXPECT_EQ(ReadFileOrEmpty(box.SettingsPath()), "");

    Sandbox nowhere;
    EXPECT_IN_FRESH_PROCESS([&] {
        nowhere.config = nowhere.root + "/no/such/dir";
        LoadPlugin(nowhere);
        EXPECT_EQ(SimLoaderCountCalls(kSimInstallHook), 5) << "defaults: touch on";
    });
    EXPECT_FALSE(FileExists(nowhere.root + "/no/such/dir/net.qx.dialglyphs.ini"));
}

// In the child: give up the capabilities that let root open any file whatever its mode, so
// that a file's permission bits count as they do for a player (CI runs the tests as root).
void DropFileOverrides() {
    // Version 3 of the interface spreads the capabilities over two 32-bit words, so data must be
    // an array; pid 0 means the calling thread.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    ASSERT_EQ(0, syscall(SYS_capget, &header, data));
    // Either capability alone would still let root read the file, so both have to go.
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        // The kernel refuses an effective set that is not within the permitted one, so the bit is
        // cleared in both.
        data[CAP_TO_INDEX(capability)].permitted &= ~CAP_TO_MASK(capability);
    }
    ASSERT_EQ(0, syscall(SYS_capset, &header, data));
}

// A settings file the plug-in cannot read but could write (copied from a PC with odd rights):
// the defaults apply for this start and the player's file keeps every byte.
TEST(SettingsFile, FileThatCannotBeReadIsLeftAsItIs) {
    // Were these values read, Side=1 would give three logos instead of five.
    const std::string tuned = "; my own\nSide=1\nTime=0\n";
    Sandbox box;
    box.WriteSettings(tuned);
    // Write-only for the owner: reading fails, yet opening the file to write the default text
    // would succeed and destroy the player's lines.
    ASSERT_EQ(0, chmod(box.SettingsPath().c_str(), 0200));
    EXPECT_IN_FRESH_PROCESS([&] {
        DropFileOverrides();
        errno = 0;
        // Proves that the mode really blocks reading in this process before the plug-in is judged
        // by it; errno is cleared first so that EACCES can only come from this open.
        FILE* probe = fopen(box.SettingsPath().c_str(), "r");
        ASSERT_EQ(probe, nullptr) << "the file is still readable: the case shows nothing";
        ASSERT_EQ(errno, EACCES);
        StartScene(box);
        FrameAt(1000);
        EXPECT_EQ(FrameAt(1500).size(), 5u) << "the defaults, not Side=1";
    });
    // The parent may not be root either, so it needs the read permission back before it can
    // compare the bytes.
    ASSERT_EQ(0, chmod(box.SettingsPath().c_str(), 0600));
    EXPECT_EQ(ReadFileOrEmpty(box.SettingsPath()), tuned);
}

// The centre logo of a five-logo strip, and a side one.
const SimDraw& Centre(const std::vector<SimDraw>& draws) { return draws[draws.size() / 2]; }

// One settings text and the check that shows its effect; keys not named in the text keep their
// defaults.
struct EffectCase {
    const char* settings;
    std::function<void()> check; // runs in the plug-in's process after StartScene
};

TEST(SettingsFile, EachSettingChangesWhatThePlayerSees) {
    // The expected numbers follow from a 1920 x 1080 screen, where the default logo is 0.17 x 1080
    // = 183.6 wide and the strip is centred on x = 960.
    const EffectCase cases[] = {
        {"Size=0.2", [] {
             FrameAt(1000);
             const SimDraw centre = Centre(FrameAt(1500));
             // 0.2 x 1080 = 216.
             EXPECT_NEAR(centre.rect.right - centre.rect.left, 216.0f, 0.01f);
         }},
        {"Y=0.05", [] {
             FrameAt(1000);
             EXPECT_NEAR(Centre(FrameAt(1500)).rect.top, 54.0f, 0.01f);
         }},
        {"Gap=0\nSideScale=0.5", [] {
             FrameAt(1000);
             std::vector<SimDraw> draws = FrameAt(1500);
             ASSERT_EQ(draws.size(), 5u);
             // Index 2 is the centre logo, so 3 is its right neighbour: 183.6 x 0.5 = 91.8 wide,
             // starting at the centre logo's right edge, 960 + 183.6 / 2 = 1051.8.
             EXPECT_NEAR(draws[3].rect.right - draws[3].rect.left, 91.8f, 0.01f);
             EXPECT_NEAR(draws[3].rect.left, 1051.8f, 0.01f) << "no gap after the centre logo";
         }},
        {"Side=1", [] {
             FrameAt(1000);
             EXPECT_EQ(FrameAt(1500).size(), 3u);
         }},
        {"SideAlpha=255", [] {
             FrameAt(1000);
             for (const SimDraw& d : FrameAt(1500)) EXPECT_EQ(d.colour.a, 255);
         }},
        {"SideAlpha=600", [] {
             FrameAt(1000);
             for (const SimDraw& d : FrameAt(1500)) EXPECT_EQ(d.colour.a, 255) << "saturates";
         }},
        {"Time=1000.9\nFadeOut=0", [] {
             FrameAt(1000);
             // Time loses its fraction, 1000.9 becoming 1000, and the end is exclusive: the strip
             // begun at 1000 still shows at 1999 and is gone at 2000.
             EXPECT_EQ(FrameAt(1999).size(), 5u);
             EXPECT_EQ(FrameAt(2000).size(), 0u);
         }},
        {"Time=0", [] {
             FrameAt(1000);
             EXPECT_EQ(FrameAt(900000).size(), 5u);
         }},
        {"FadeIn=0", [] { EXPECT_EQ(Centre(FrameAt(1000)).colour.a, 255); }},
        {"FadeIn=1000", [] {
             FrameAt(1000);
             // Halfway through the fade: 255 x 500 / 1000 = 127.5, cut to 127.
             EXPECT_EQ(Centre(FrameAt(1500)).colour.a, 127);
         }},
        {"FadeOut=1000", [] {
             FrameAt(1000);
             // The fade-out lies inside Time, not after it: at 3500 the strip has 500 of its 3000
             // ms left, half of the 1000 ms fade, so 127 again.
             EXPECT_EQ(Centre(FrameAt(3500)).colour.a, 127);
         }},
        {"Slide=0", [] {
             FrameAt(1000);
             FrameAt(1500);
             SimGameSetStation(1);
             // Only 16 ms after the change, when the default slide of 250 ms would still be under
             // way.
             EXPECT_EQ(StemOf(Centre(FrameAt(1516))), "dcfm") << "no slide: the new logo sits in the middle";
         }},
        {"HideText=0", [] {
             FrameAt(1000);
             EXPECT_EQ(SimGamePrintCount(), 1) << "the game's own name is printed";
         }},
        {"HideText=1", [] {
             FrameAt(1000);
             EXPECT_EQ(SimGamePrintCount(), 0);
         }},
        {"Touch=0", [] { EXPECT_EQ(SimLoaderCountCalls(kSimInstallHook), 4); }},
        {"GameRadio=1\nTouch=0", [] { EXPECT_EQ(SimLoaderCountCalls(kSimInstallHook), 3); }},
        {"Folder=neon", [] {
             EXPECT_EQ(std::string(SimGameReadPath(0)), "texdb/neon/head.png");
         }},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.settings);
        Sandbox box;
        box.WriteSettings(std::string(c.settings) + "\n");
        // The child keeps one case's settings and clock from reaching the next.
        EXPECT_IN_FRESH_PROCESS([&] {
            StartScene(box);
            c.check();
        });
    }
}

}  // namespace
