// The running plug-in, fed a byte-driven life of the game: settings applied before start-up,
// then HUD initialisations, frames with clock jumps and prints, touch events and station-button
// questions. The fake game (fake_game.cpp) checks every call the plug-in makes into it; each
// input is played twice from a freshly reset plug-in and must leave the same trace both times.
//
// Input: the settings file's text up to the first NUL byte (the whole input when there is
// none: then a fixed, typical life is played with those settings). After the NUL, six bytes of
// setup (below), then operations, one byte each followed by its arguments. Missing bytes read
// as zero, so every input is a valid one.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "fake_game.h"
#include "plugin_reset.h"
#include "host/loader_interface.h"
#include "host/mod_info.h"
#include "settings/settings.h"

namespace {

struct Bytes {
    const uint8_t* at;
    size_t left;

    bool Empty() const { return left == 0; }
    uint8_t U8() {
        if (!left) return 0;
        --left;
        return *at++;
    }
    uint16_t U16() { return (uint16_t)(U8() | U8() << 8); }
    uint32_t U32() { return (uint32_t)U16() | (uint32_t)U16() << 16; }
};

enum Operation {
    kOpHud,         // CHud::Initialise()
    kOpFrame,       // one frame: shape byte (below)
    kOpTouch,       // type, pointer (signed bytes), x, y (signed 16 bits); wide: all 32 bits
    kOpTap,         // pointer, x, y: a pointer-down and its up at the same place
    kOpAsk,         // the station-button question
    kOpScreen,      // width, height (signed 16 bits); wide: 32 bits
    kOpMp3,         // byte: bit 0 = the MP3 channel is available
    kOpPrintOutside, // byte: text id, printed outside the station-name routine
    kOpRun,         // byte n: 1 + n % 64 ordinary frames, 16 ms apart, each asking the button first
    kOpOwnButton,   // byte: bit 0 = the player holds the game's own station button
    // 10-15: frames as well, the commonest thing the game does.
};

// A frame's shape byte: bits 0-2 the clock step, bits 3-5 the number of prints in the
// station-name routine (a text id byte each), bit 6 the station-button question first, bit 7
// a print outside the routine first (a text id byte).
void Frame(Bytes& in) {
    uint8_t shape = in.U8();
    if (shape & 0x80) FakePrintOutside(in.U8());
    if (shape & 0x40) FakeAskStationButton();
    uint32_t now = FakeClock();
    switch (shape & 7) {
        case 0: now += 16; break;
        case 1: now += in.U8(); break;
        case 2: now += in.U16(); break;
        case 3: now += in.U32(); break; // wraps past 2^32
        case 4: now = in.U32(); break;
        case 5: break;
        case 6: now -= in.U8(); break; // a clock that steps back
        case 7: now += (uint32_t)in.U8() * 16u; break;
    }
    FakeSetClock(now);
    uint8_t ids[8];
    int count = (shape >> 3) & 7;
    for (int i = 0; i < count; ++i) ids[i] = in.U8();
    FakeQueueNamePrints(ids, count);
    FakeDisplayRadioStationName();
}

void OrdinaryFrame() {
    FakeAskStationButton();
    FakeSetClock(FakeClock() + 16);
    const uint8_t playing = kTextPlaying;
    FakeQueueNamePrints(&playing, 1);
    FakeDisplayRadioStationName();
}

void Play(Bytes in) {
    while (!in.Empty()) {
        uint8_t op = in.U8();
        bool wide = op & 0x80;
        switch (op & 0x0f) {
            case kOpHud: FakeHudInitialise(); break;
            case kOpTouch: {
                int type = wide ? (int)in.U32() : (int8_t)in.U8();
                int pointer = wide ? (int)in.U32() : (int8_t)in.U8();
                int x = wide ? (int)in.U32() : (int16_t)in.U16();
                int y = wide ? (int)in.U32() : (int16_t)in.U16();
                FakeTouch(type, pointer, x, y);
                break;
            }
            case kOpTap: {
                int pointer = (int8_t)in.U8();
                int x = (int16_t)in.U16(), y = (int16_t)in.U16();
                FakeTouch(kTouchDown, pointer, x, y);
                FakeTouch(kTouchUp, pointer, x, y);
                break;
            }
            case kOpAsk: FakeAskStationButton(); break;
            case kOpScreen: {
                int32_t width = wide ? (int32_t)in.U32() : (int16_t)in.U16();
                int32_t height = wide ? (int32_t)in.U32() : (int16_t)in.U16();
                FakeSetScreen(width, height);
                break;
            }
            case kOpMp3: FakeSetMp3Available(in.U8() & 1); break;
            case kOpPrintOutside: FakePrintOutside(in.U8()); break;
            case kOpRun: {
                int frames = 1 + in.U8() % 64;
                for (int i = 0; i < frames; ++i) OrdinaryFrame();
                break;
            }
            case kOpOwnButton: FakeSetOwnButton(in.U8() & 1); break;
            default: Frame(in); break;
        }
    }
}

// The life played for an input that holds settings only: the HUD comes up, the name shows and
// fades in, taps step the radio both ways and call the strip back, the game's own button is
// pressed, the name goes and comes back, the clock jumps and wraps.
const uint8_t kTypicalLife[] = {
    kOpHud,
    kOpRun, 40,
    kOpTap, 0, 0x2c, 0x04, 100, 0,  // x 1068, just right of the default centre logo
    kOpRun, 4,
    kOpTap, 1, 0x30, 0x02, 100, 0,  // x 560, left
    kOpTap, 1, 0x30, 0x02, 100, 0,
    kOpRun, 20,
    kOpTap, 2, 0xc0, 0x03, 100, 0,  // x 960, the centre
    kOpRun, 10,
    kOpOwnButton, 1, kOpRun, 3, kOpOwnButton, 0,
    kOpMp3, 1, kOpRun, 30,
    kOpFrame, 0x07, 20,             // 320 ms without a print
    kOpFrame, 0x07, 10,
    kOpFrame, 0x07, 40,
    kOpRun, 8,
    kOpFrame, 0x0b, 0xff, 0xff, 0xff, 0x7f, kTextHelp,  // a jump of 2^31 - 1 with another text
    kOpFrame, 0x0b, 0xff, 0xff, 0xff, 0xff, kTextPlaying, // and one all round the clock
    kOpRun, 63,
    kOpHud,
    kOpTouch, 2, 5, 0xc0, 0x03, 50, 0, kOpTouch, 4, 5, 0xc0, 0x03, 50, 0,
    kOpRun, 200,
};

FakeGameSetup ReadSetup(Bytes& in) {
    FakeGameSetup setup = {};
    uint8_t flags = in.U8();
    uint8_t which = in.U8();
    setup.hiddenSymbols = (uint32_t)(flags & 0x1f) << kFakeRequiredSymbols; // the optional ones
    if (flags & 0x20) { // one required symbol, or (16th choice) the game library
        int hidden = which % (kFakeRequiredSymbols + 1);
        setup.hiddenSymbols |= 1u << (hidden < kFakeRequiredSymbols ? hidden : kFakeLibraryBit);
    }
    if (flags & 0x40) setup.failedHooks = 1u << (which % kFakeRoutineCount);
    setup.mp3Available = flags & 0x80;
    uint16_t first = in.U16(), fallback = in.U16();
    setup.firstPathFails = first & 0x7ff;
    setup.fallbackFails = fallback & 0x7ff;
    setup.failingStep = (uint8_t)(first >> 12);
    setup.longFilesDirectory = fallback & 0x8000;
    return setup;
}

uint64_t RunOnce(const uint8_t* data, size_t size) {
    const uint8_t* nul = (const uint8_t*)memchr(data, 0, size);
    size_t settingsSize = nul ? (size_t)(nul - data) : size;
    Bytes rest = {nul ? nul + 1 : data + size, nul ? size - settingsSize - 1 : 0};
    FakeGameSetup setup = ReadSetup(rest);

    RestoreLoadTimeState();
    FakeGameReset(setup);
    // The settings file as LoadSettings would read it; the loader's configuration directory does
    // not exist, so LoadSettings itself finds no file, cannot create one and keeps these.
    if (settingsSize > 0) {
        FILE* file = fmemopen((void*)data, settingsSize, "r");
        if (file) {
            ReadSettingsLines(file);
            fclose(file);
        }
    }
    aml = FakeLoader();
    OnModLoad();
    if (nul)
        Play(rest);
    else
        Play({kTypicalLife, sizeof(kTypicalLife)});
    return FakeTrace();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RememberLoadTimeState();
    FakeGameInitialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t first = RunOnce(data, size);
    uint64_t second = RunOnce(data, size);
    FAKE_CHECK(first == second, "the same input played twice left different traces (%llx, %llx): some state "
               "outlived its input", (unsigned long long)first, (unsigned long long)second);
    return 0;
}
