// The fuzzer's game and loader. Why not the substitute game and loader of sim/: those are shared
// libraries found by dlopen, with files on disk, images decoded and allocated, and records that
// only grow, while this one is linked into the fuzzer itself, resets in full between two inputs,
// allocates nothing (so the hooks' no-allocation check sees only the plug-in), fails any step
// of a logo load on demand, and checks every call the plug-in makes against what a running game
// must be able to count on. So its symbol hiding is a bit per entry of its own fixed symbol
// table (no dlsym), its image records a fixed array it clears, and its loader the plug-in's own
// LoaderOperations table (host/loader_interface.h) of checking functions, where sim/ hides names
// from dlsym, keeps growing lists and builds the loader's C++ object. What the two share comes
// from one place: the records and the game's names of host/game_interface.h, the steps of a
// logo load that can fail (sim/game/image_steps.h), and the game's side of the radio
// (sim/game/radio.h), its station texts and its stepping order.
#include "fake_game.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include "display/logo_textures.h"
#include "game/image_steps.h"
#include "game/radio.h"
#include "display/station_tracking.h"
#include "settings/settings.h"
#include "startup/debug_log.h"
#include "startup/game_symbols.h"
#include "touch/touch.h"

// Prints the place, the condition and the formatted detail, then aborts, which makes libFuzzer
// stop and keep the input. It must never return: SymbolAddress and InstallHook end on a failed
// check with no return value after it.
void FakeCheckFailed(const char* what, const char* file, int line, const char* format, ...) {
    fprintf(stderr, "\n==== fake game: broken expectation at %s:%d: %s\n     ", file, line, what);
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fprintf(stderr, "\n");
    abort();
}

namespace {

// ---- The game's variables -------------------------------------------------------------------------

RsGlobalType rsGlobal;
// Moves only through FakeSetClock, so the frames' timing depends on the input and not on real
// time.
uint32_t timeInMilliseconds;
// 1 steps the radio forward; FakeAskStationButton takes every other value as a step back.
int32_t changeMusicDirection;
// Records the plug-in only passes back by address.
alignas(8) unsigned char theText[16];
alignas(8) unsigned char musicManager[16];
alignas(8) unsigned char sampleManager[16];
alignas(8) unsigned char playerPad[16];
alignas(8) unsigned char gameLibrary[16]; // what LibraryHandle hands out

FakeGameSetup setup;
bool mp3Available;
bool ownButton;
// What the game plays, moved by FakeAskStationButton alone. It is separate from the plug-in's
// currentStation, which follows the printed texts and may lag behind or be -1.
int playingStation; // StationTable row

// ---- Texts ----------------------------------------------------------------------------------------

unsigned short stationTexts[kStationCount][8];
// Texts that belong to no station. Only their addresses matter, as the plug-in recognises a
// station by pointer; missingText answers a key that no station has.
unsigned short helpText[8], pagerText[8], missingText[8];
// Printing it shows that the hooks compare the pointer without reading through it, since a read at
// this address would crash the run.
unsigned short* const kStrayText = (unsigned short*)(uintptr_t)0x10; // never to be read

// Turns any byte of the input into a text: the modulo keeps the id in range, low ids pick a
// station's row whatever is playing, and the default case gives the playing station's text, as a
// running game would print it.
unsigned short* TextFor(uint8_t id) {
    id %= kTextIdCount;
    if (id < kTextStationRows) return stationTexts[id];
    switch (id) {
        case kTextHelp: return helpText;
        case kTextPager: return pagerText;
        case kTextNull: return nullptr;
        case kTextStray: return kStrayText;
        default: return stationTexts[playingStation];
    }
}

// The prints waiting for the next station-name routine, which empties the queue.
uint8_t namePrints[8];
int namePrintCount;

// ---- Trace ----------------------------------------------------------------------------------------

uint64_t trace;

// Folds the bytes into the trace one after the other, so the order of events counts as well as
// their values.
void Mix(const void* bytes, size_t size) {
    const unsigned char* b = (const unsigned char*)bytes;
    for (size_t i = 0; i < size; ++i) trace = (trace ^ b[i]) * 1099511628211ull;
}
// Hashes the value's raw bytes, so a type with padding would bring unspecified bytes into the
// trace.
template <typename T>
void Mix(const T& value) {
    Mix(&value, sizeof(value));
}

// ---- Hooks ----------------------------------------------------------------------------------------

void* installed[kFakeRoutineCount]; // the plug-in's replacement, null while the game's own runs

void BodyHudInitialise();
void BodyPrintString(float x, float y, unsigned short* text);
void BodyDisplayRadioStationName(cMusicManager* self);
void BodyTouchEvent(int type, int pointer, int x, int y);
bool BodyChangeStationJustDown(CPad* self);

// Indexed by routine number, as are installed and the bits of setup.failedHooks, so the order here
// has to follow the kFake routine constants.
void* const kBodies[kFakeRoutineCount] = {(void*)BodyHudInitialise, (void*)BodyPrintString,
                                          (void*)BodyDisplayRadioStationName, (void*)BodyTouchEvent,
                                          (void*)BodyChangeStationJustDown};

// Reads the plug-in's entry variables at the time of the call, because InstallHook fills them
// through its saved argument. The default case stands for the station button.
void* KeptEntry(int routine) {
    switch (routine) {
        case kFakeHudInitialise: return (void*)gameHudInitialise;
        case kFakePrintString: return (void*)gamePrintString;
        case kFakeDisplayRadioStationName: return (void*)gameDisplayRadioStationName;
        case kFakeTouchEvent: return (void*)gameTouchEvent;
        default: return (void*)gameChangeStationJustDown;
    }
}

// Before the game runs a replacement: the entry the plug-in kept leads back to the game's own body.
void* Replacement(int routine) {
    void* replacement = installed[routine];
    if (replacement)
        FAKE_CHECK(KeptEntry(routine) == kBodies[routine], "routine %d is hooked but its kept entry is %p",
                   routine, KeptEntry(routine));
    return replacement;
}

// ---- No allocation inside the plug-in's hooks --------------------------------------------------------

// Per thread: libFuzzer's own threads allocate whenever they like.
thread_local int insidePlugin;       // depth of calls into a replacement
// Set back to 0 only by FakeGameReset; CallPlugin treats any other value as a failure.
thread_local size_t allocatedInside; // bytes asked for meanwhile

// Called by the sanitizer's allocator for every allocation in the process. It must not
// allocate or stop the process itself; the call into the plug-in reports afterwards.
void OnAllocation(const volatile void*, size_t size) {
    if (!insidePlugin) return;
    // The stack must be printed here, while the allocating call is still on it; when CallPlugin
    // looks at the counter, that call has returned. Only the first allocation prints, to keep the
    // report readable.
    if (!allocatedInside) __sanitizer_print_stack_trace();
    allocatedInside += size;
}
void OnRelease(const volatile void*) {}

// Runs a call into one of the plug-in's replacements.
template <typename Call>
void CallPlugin(const Call& call) {
    // A depth and not a flag, because calls nest: the name routine's replacement makes it 1, a
    // print hooked inside the game's body makes it 2, and the return to 1 keeps the outer call
    // watched. The fake game's own bodies run inside this count too, so they must not allocate
    // either.
    ++insidePlugin;
    call();
    --insidePlugin;
    FAKE_CHECK(!allocatedInside, "the plug-in allocated %zu bytes inside one of its hooks (stack above)",
               allocatedInside);
}

// ---- Frame records --------------------------------------------------------------------------------

bool inFrame, inNameRoutine;
int drawsThisFrame;
// One bit per StationTable row, set when its logo is drawn in this frame.
uint32_t drawnRows;
int lookupsThisFrame;
// This and the counters below run on through the whole input; the wrappers compare the value
// before a call with the one after it.
int printsReached;
int touchesReached;
int stationBodyCalls;
int hudBodyCalls;

// ---- Images ---------------------------------------------------------------------------------------

enum { kMaxImages = 32, kMaxRasters = 32, kMaxTextures = 32 };
// The record's address serves as the RwImage handle. alive holds from the read to the destroy, and
// a record is not used again before the reset, so a late use of a destroyed image is still
// recognised.
struct FakeImage {
    bool alive;
    bool failing;
};
// Large enough for two attempts at each of the 11 rows, 22 images.
FakeImage images[kMaxImages];
int imagesMade;
// Reads by the relative path so far; this count minus one is the row being loaded.
int firstReads;
bool currentFailing; // the attempt in progress is meant to fail at setup.failingStep
alignas(8) unsigned char rasters[kMaxRasters][16];
int rastersMade;
RwTexture textures[kMaxTextures];
int texturesMade;

// Compares addresses only, so a stray pointer is rejected without being read.
bool IsTexture(const RwTexture* texture) {
    for (int i = 0; i < texturesMade; ++i)
        if (texture == &textures[i]) return true;
    return false;
}

// Null for a handle that FakePngImageRead did not give out, which the callers' checks then report.
FakeImage* ImageOf(RwImage* image) {
    for (int i = 0; i < imagesMade; ++i)
        if ((void*)image == (void*)&images[i]) return &images[i];
    return nullptr;
}

// Every failing attempt of a run fails at the same step; the modulo makes any value of failingStep
// name a valid one.
bool Fails(SimImageStep step) { return currentFailing && setup.failingStep % kSimImageStepCount == step; }

// Works out the row from the order of the reads, not from the file name. For row 3 the relative
// path is the fourth such read, so firstReads is 4 and bit 3 of firstPathFails decides; the
// fallback path leaves firstReads at 4 and asks bit 3 of fallbackFails. The plug-in therefore has
// to load in row order and try the relative path first.
RwImage* FakePngImageRead(const char* path) {
    FAKE_CHECK(path != nullptr, "null path");
    // Looks at no more than 512 bytes. A string in a 512-byte buffer has at most 511 characters,
    // so a result of 512 means that no end was found.
    size_t length = strnlen(path, 512);
    FAKE_CHECK(length < 512, "a path longer than the plug-in's 512-byte buffers");
    bool first = strncmp(path, "texdb/", 6) == 0;
    if (first) ++firstReads;
    int row = firstReads - 1;
    FAKE_CHECK(row >= 0 && row < kStationCount, "logo read %d out of order: %s", row, path);
    uint16_t failMask = first ? setup.firstPathFails : setup.fallbackFails;
    // Stays set after this function returns, since the later steps of the same attempt ask it
    // through Fails.
    currentFailing = (failMask >> row) & 1;
    // A path cut to the buffer names another file: the plug-in must not hand one over.
    FAKE_CHECK(length >= 4 && strcmp(path + length - 4, ".png") == 0, "a cut logo path was read: %s", path);
    // A failed read makes no image record, so there is nothing for the plug-in to destroy. Every
    // later failure leaves a live image that it must destroy.
    if (Fails(kSimFailRead)) return nullptr;
    FAKE_CHECK(imagesMade < kMaxImages, "more than %d logo images read", kMaxImages);
    FakeImage* image = &images[imagesMade++];
    image->alive = true;
    image->failing = currentFailing;
    Mix(row);
    return (RwImage*)image;
}

void* FakeImageFindRasterFormat(RwImage* image, int rasterType, int* width, int* height, int* depth, int* format) {
    FakeImage* fake = ImageOf(image);
    FAKE_CHECK(fake && fake->alive, "format query on an image that is not alive");
    FAKE_CHECK(rasterType == kRasterTypeTexture, "raster type %d", rasterType);
    FAKE_CHECK(width && height && depth && format, "null output");
    // LoadLogoTexture does not look at this result. Its sizes stay 0, FakeRasterCreate refuses
    // them, and the attempt ends there with the image destroyed.
    if (Fails(kSimFailFormat)) return nullptr; // the outputs stay as they were
    *width = 64, *height = 64, *depth = 32, *format = 0x0500;
    return image;
}

RwRaster* FakeRasterCreate(int width, int height, int depth, int format) {
    (void)format;
    if (Fails(kSimFailRaster) || width <= 0 || height <= 0 || depth != 32) return nullptr;
    FAKE_CHECK(rastersMade < kMaxRasters, "too many rasters");
    return (RwRaster*)rasters[rastersMade++];
}

// Rasters are known by address alone; their bytes are never read or written, and none is released
// before the reset.
bool IsRaster(const RwRaster* raster) {
    for (int i = 0; i < rastersMade; ++i)
        if ((const void*)raster == (const void*)rasters[i]) return true;
    return false;
}

RwRaster* FakeRasterSetFromImage(RwRaster* raster, RwImage* image) {
    FakeImage* fake = ImageOf(image);
    FAKE_CHECK(IsRaster(raster), "fill of a raster the game never made");
    FAKE_CHECK(fake && fake->alive, "fill from an image that is not alive");
    // The raster of a failed fill still counts as made, as the game has no call to release it.
    return Fails(kSimFailFill) ? nullptr : raster;
}

RwTexture* FakeTextureCreate(RwRaster* raster) {
    FAKE_CHECK(IsRaster(raster), "texture of a raster the game never made");
    if (Fails(kSimFailTexture)) return nullptr;
    FAKE_CHECK(texturesMade < kMaxTextures, "too many textures");
    RwTexture* texture = &textures[texturesMade++];
    // LoadLogoTexture writes its own filter word after the creation; FakeSpriteDraw checks that it
    // did.
    texture->filterAddressing = 0x1101;
    return texture;
}

int FakeImageDestroy(RwImage* image) {
    FakeImage* fake = ImageOf(image);
    FAKE_CHECK(fake && fake->alive, "destroy of an image that is not alive (destroyed twice?)");
    // The record is marked and not cleared, so that a second destroy finds it and fails the check
    // above.
    fake->alive = false;
    return 1;
}

// ---- Other routines the plug-in calls ---------------------------------------------------------------

void FakeSpriteDraw(CSprite2d* sprite, const CRect* rect, const CRGBA* colour) {
    FAKE_CHECK(inFrame, "a draw outside the station-name routine");
    FAKE_CHECK(rect && colour, "null rectangle or colour");
    // A sprite is the address of an element of logoTextures, so its distance from the start of the
    // array is the row. The check below forms that row's address again, which catches a pointer
    // into the middle of an element.
    ptrdiff_t row = (RwTexture**)sprite - logoTextures;
    FAKE_CHECK(row >= 0 && row < kStationCount && (void*)&logoTextures[row] == (void*)sprite,
               "a sprite that is no element of logoTextures: %p", (void*)sprite);
    FAKE_CHECK(IsTexture(logoTextures[row]), "row %d drawn without a texture of the game's", (int)row);
    FAKE_CHECK(logoTextures[row]->filterAddressing == kLogoFilterAddressing, "filter word %#x",
               logoTextures[row]->filterAddressing);
    // The strip's ring holds a station once, so no frame may repeat a logo. For row 3 the test
    // looks at bit 3, and the line after it sets that bit (value 8).
    FAKE_CHECK(!((drawnRows >> row) & 1), "station %d drawn twice in one frame", (int)row);
    drawnRows |= 1u << row;
    FAKE_CHECK(++drawsThisFrame <= kStationCount, "more logos in one frame than the %d stations", (int)kStationCount);
    FAKE_CHECK(isfinite(rect->left) && isfinite(rect->bottom) && isfinite(rect->right) && isfinite(rect->top),
               "rectangle %g %g %g %g", (double)rect->left, (double)rect->bottom, (double)rect->right,
               (double)rect->top);
    // Only alpha may vary, as the fades work through it; the trace takes in the whole colour.
    FAKE_CHECK(colour->r == 255 && colour->g == 255 && colour->b == 255, "colour not white");
    Mix(row);
    Mix(*rect);
    Mix(*colour);
}

unsigned short* FakeTextGet(CText* self, const char* key) {
    FAKE_CHECK((void*)self == (void*)theText, "CText::Get on %p", (void*)self);
    FAKE_CHECK(key != nullptr, "null key");
    // A changed text is compared with each row once, so one frame needs at most one pass over the
    // table. A second pass in the same frame breaks this limit.
    FAKE_CHECK(++lookupsThisFrame <= kStationCount, "more text lookups in one frame than the %d stations",
               (int)kStationCount);
    // Returns the same address that TextFor prints for the row, which is what lets the plug-in
    // match a printed text to its station.
    for (int row = 0; row < kStationCount; ++row)
        if (strcmp(key, kSimStationTexts[row].key) == 0) return stationTexts[row];
    return missingText;
}

bool FakeIsMp3Available(cSampleManager* self) {
    FAKE_CHECK((void*)self == (void*)sampleManager, "IsMP3RadioChannelAvailable on %p", (void*)self);
    return mp3Available;
}

// ---- The game's own bodies of the hookable routines -------------------------------------------------

void BodyHudInitialise() {
    ++hudBodyCalls;
    Mix('H');
}

// The text enters the trace as an address, so traces can be compared only where the texts lie at
// the same addresses, as within one process.
void BodyPrintString(float x, float y, unsigned short* text) {
    ++printsReached;
    Mix('P');
    Mix(x);
    Mix(y);
    Mix(text);
}

void PrintString(float x, float y, unsigned short* text) {
    // A print may be kept from the game only when both hooks are in: without the print hook
    // nothing stands in its way, and without the name hook the plug-in cannot know that the name
    // routine is running.
    bool swallowed = inNameRoutine && installed[kFakePrintString] && installed[kFakeDisplayRadioStationName] &&
                     HideText;
    int before = printsReached;
    if (void* replacement = Replacement(kFakePrintString))
        CallPlugin([&] { ((CFontPrintStringFn)replacement)(x, y, text); });
    else
        BodyPrintString(x, y, text);
    FAKE_CHECK(printsReached == before + (swallowed ? 0 : 1), "print %s the game (in the name routine: %d)",
               printsReached == before ? "kept from" : "passed to", (int)inNameRoutine);
}

void BodyDisplayRadioStationName(cMusicManager* self) {
    FAKE_CHECK((void*)self == (void*)musicManager, "station-name routine on %p", (void*)self);
    inNameRoutine = true;
    // Follows the screen size, so a resize shows in the trace: 1920 by 1080 gives about 57.6 and
    // 972.
    float x = (float)rsGlobal.width * 0.03f, y = (float)rsGlobal.height * 0.9f;
    // Goes through PrintString and not the body, so that an installed print hook sees the name as
    // it would in the game.
    for (int i = 0; i < namePrintCount; ++i) PrintString(x, y, TextFor(namePrints[i]));
    // A frame with nothing queued prints no name, which the plug-in takes as the name no longer
    // being shown.
    namePrintCount = 0;
    inNameRoutine = false;
}

// The event as FakeTouch sent it; the body compares what arrives with it, so a hook may withhold
// an event but not alter it.
int lastTouch[4];

void BodyTouchEvent(int type, int pointer, int x, int y) {
    ++touchesReached;
    FAKE_CHECK(type == lastTouch[0] && pointer == lastTouch[1] && x == lastTouch[2] && y == lastTouch[3],
               "touch event changed on its way to the game");
    Mix('T');
    Mix(lastTouch);
}

bool BodyChangeStationJustDown(CPad* self) {
    FAKE_CHECK((void*)self == (void*)playerPad, "station button asked of %p", (void*)self);
    ++stationBodyCalls;
    return ownButton;
}

// ---- The loader -------------------------------------------------------------------------------------

char configDirectory[512];
char filesDirectory[512];
// Longer than the plug-in's 512-byte path buffer, so a fallback path built on it cannot fit and
// must not be read.
char longFilesDirectory[700];

struct Symbol {
    const char* name;
    void* address;
};
// Required ones in the order start-up looks them up, then the optional ones, then the library.
const Symbol kSymbols[] = {
    {SYM_DISPLAY_RADIO_STATION_NAME, (void*)BodyDisplayRadioStationName},
    {SYM_PRINT_STRING, (void*)BodyPrintString},
    {SYM_HUD_INITIALISE, (void*)BodyHudInitialise},
    {SYM_SPRITE_DRAW, (void*)FakeSpriteDraw},
    {SYM_TEXT_GET, (void*)FakeTextGet},
    {SYM_PNG_IMAGE_READ, (void*)FakePngImageRead},
    {SYM_IMAGE_FIND_RASTER_FORMAT, (void*)FakeImageFindRasterFormat},
    {SYM_IMAGE_DESTROY, (void*)FakeImageDestroy},
    {SYM_RASTER_CREATE, (void*)FakeRasterCreate},
    {SYM_RASTER_SET_FROM_IMAGE, (void*)FakeRasterSetFromImage},
    {SYM_TEXTURE_CREATE, (void*)FakeTextureCreate},
    {SYM_THE_TEXT, (void*)theText},
    {SYM_MUSIC_MANAGER, (void*)musicManager},
    {SYM_RS_GLOBAL, (void*)&rsGlobal},
    {SYM_TIME_IN_MILLISECONDS, (void*)&timeInMilliseconds},
    {SYM_IS_MP3_AVAILABLE, (void*)FakeIsMp3Available},
    {SYM_SAMPLE_MANAGER, (void*)sampleManager},
    {SYM_TOUCH_EVENT, (void*)BodyTouchEvent},
    {SYM_CHANGE_STATION_JUST_DOWN, (void*)BodyChangeStationJustDown},
    {SYM_CHANGE_MUSIC_DIRECTION, (void*)&changeMusicDirection},
    {GAME_LIBRARY_NAME, (void*)gameLibrary},
};
// Counts the library as well, whose entry is last; lookups of symbols therefore stop at
// kSymbolCount - 1.
enum { kSymbolCount = sizeof(kSymbols) / sizeof(kSymbols[0]) };

// The bit number is the entry's position in kSymbols, so inserting or moving an entry changes what
// an existing input hides.
bool Hidden(int index) { return (setup.hiddenSymbols >> index) & 1; }

LoaderInterface loader;

void CheckLoader(LoaderInterface* self) { FAKE_CHECK(self == &loader, "loader operation on %p", (void*)self); }

const char* ConfigDirectory(LoaderInterface* self) {
    CheckLoader(self);
    return configDirectory;
}

const char* FilesDirectory(LoaderInterface* self) {
    CheckLoader(self);
    return setup.longFilesDirectory ? longFilesDirectory : filesDirectory;
}

void* LibraryHandle(LoaderInterface* self, const char* fileName) {
    CheckLoader(self);
    FAKE_CHECK(fileName != nullptr, "null library name");
    return strcmp(fileName, GAME_LIBRARY_NAME) == 0 && !Hidden(kSymbolCount - 1) ? (void*)gameLibrary : nullptr;
}

// A hidden symbol answers null, as one that the library lacks would. A name outside the table
// fails the run, since it means that the plug-in asks for something this game does not model.
void* SymbolAddress(LoaderInterface* self, void* handle, const char* name) {
    CheckLoader(self);
    FAKE_CHECK(handle == (void*)gameLibrary, "symbol looked up in %p", handle);
    FAKE_CHECK(name != nullptr, "null symbol name");
    for (int i = 0; i < kSymbolCount - 1; ++i)
        if (strcmp(name, kSymbols[i].name) == 0) return Hidden(i) ? nullptr : kSymbols[i].address;
    FAKE_CHECK(false, "lookup of a symbol the game does not have: %s", name);
}

// Recognises the routine by the body address that SymbolAddress handed out. Nothing is patched:
// the replacement is only recorded, and the Fake wrappers call it in place of the body.
int InstallHook(LoaderInterface* self, void* target, void* replacement, void** saved) {
    CheckLoader(self);
    FAKE_CHECK(replacement && saved, "hook without replacement or entry");
    // Every address a replacement reads is in place before the first hook.
    FAKE_CHECK(CSprite2dDraw && CTextGet && RtPNGImageRead && RwImageFindRasterFormat && RwImageDestroy &&
                   RwRasterCreate && RwRasterSetFromImage && RwTextureCreate && TheText && RsGlobal &&
                   m_snTimeInMilliseconds,
               "a hook installed before every required address was found");
    for (int routine = 0; routine < kFakeRoutineCount; ++routine) {
        if (target != kBodies[routine]) continue;
        FAKE_CHECK(!installed[routine], "routine %d hooked twice", routine);
        // A refused hook leaves both the saved entry and installed untouched, so the game goes on
        // running its own body.
        if ((setup.failedHooks >> routine) & 1) return 0;
        *saved = kBodies[routine];
        installed[routine] = replacement;
        return 1;
    }
    FAKE_CHECK(false, "hook of %p, which is no hookable routine", target);
}

void UnusedSlot(LoaderInterface*) { FAKE_CHECK(false, "the plug-in called a loader slot it does not use"); }

// Fills the table as a plain array of pointers first and then sets the five operations in use; the
// other way round the fill would erase them. A call to any remaining slot ends in UnusedSlot and
// fails the run.
LoaderOperations MakeOperations() {
    LoaderOperations operations;
    void** slots = (void**)&operations;
    for (int i = 0; i < kLoaderSlotCount; ++i) slots[i] = (void*)UnusedSlot;
    operations.ConfigDirectory = ConfigDirectory;
    operations.SymbolAddress = SymbolAddress;
    operations.InstallHook = InstallHook;
    operations.FilesDirectory = FilesDirectory;
    operations.LibraryHandle = LibraryHandle;
    return operations;
}
const LoaderOperations operations = MakeOperations();

char temporaryDirectory[256];

// rmdir removes only an empty directory, so the log file goes first. Failures are ignored, as a
// run may have written no log.
void RemoveTemporaryDirectory() {
    char path[512];
    snprintf(path, sizeof(path), "%s/" DEBUG_LOG_FILE_NAME, temporaryDirectory);
    unlink(path);
    rmdir(temporaryDirectory);
}

}  // namespace

// The 21 entries take bits 0 to 20 of hiddenSymbols, the library being bit 20.
static_assert(kSymbolCount == kFakeLibraryBit + 1, "one bit per symbol and one for the library");
static_assert(kFakeRequiredSymbols + kFakeOptionalSymbols == kFakeLibraryBit, "symbol groups");

// Meant to run once per process, before the first reset: it makes the directory, registers its
// removal and installs the allocation hooks, none of which FakeGameReset repeats or undoes.
void FakeGameInitialise() {
    const char* tmp = getenv("TMPDIR");
    snprintf(temporaryDirectory, sizeof(temporaryDirectory), "%s/dialglyphs-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(temporaryDirectory)) {
        perror("mkdtemp");
        exit(1);
    }
    atexit(RemoveTemporaryDirectory);
    // This subdirectory is not created here, so there is no settings file in it to influence a
    // run.
    snprintf(configDirectory, sizeof(configDirectory), "%s/absent", temporaryDirectory);
    snprintf(filesDirectory, sizeof(filesDirectory), "%s", temporaryDirectory);
    // Builds a path of 699 characters. With a temporary directory of 30 characters, the slash
    // lands at index 30, 668 letters follow it, and the last byte ends the string.
    memset(longFilesDirectory, 'd', sizeof(longFilesDirectory) - 1);
    memcpy(longFilesDirectory, temporaryDirectory, strlen(temporaryDirectory));
    longFilesDirectory[strlen(temporaryDirectory)] = '/';
    longFilesDirectory[sizeof(longFilesDirectory) - 1] = 0;
    loader.operations = &operations;
    __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
    // Copies at most seven characters of the key, so the eighth element stays 0 and ends the text.
    // "FEA_FM0" fills all seven.
    for (int row = 0; row < kStationCount; ++row)
        for (int c = 0; c < 7 && kSimStationTexts[row].key[c]; ++c) stationTexts[row][c] = (unsigned short)kSimStationTexts[row].key[c];
}

LoaderInterface* FakeLoader() { return &loader; }

// Puts the game's side back to one fixed start, so that an input gives the same run whatever ran
// before it. The plug-in's own variables are not touched here.
void FakeGameReset(const FakeGameSetup& newSetup) {
    setup = newSetup;
    rsGlobal = RsGlobalType();
    rsGlobal.width = 1920;
    rsGlobal.height = 1080;
    timeInMilliseconds = 0;
    changeMusicDirection = 1;
    mp3Available = setup.mp3Available;
    ownButton = false;
    playingStation = 0;
    namePrintCount = 0;
    // A fixed start value, so that traces of different runs can be compared.
    trace = 14695981039346656037ull;
    for (void*& replacement : installed) replacement = nullptr;
    insidePlugin = 0;
    allocatedInside = 0;
    inFrame = inNameRoutine = false;
    drawsThisFrame = 0;
    drawnRows = 0;
    lookupsThisFrame = 0;
    printsReached = touchesReached = stationBodyCalls = hudBodyCalls = 0;
    // Clearing the records forgets images and textures of the last input; for rasters the count
    // alone is enough.
    memset(images, 0, sizeof(images));
    imagesMade = firstReads = rastersMade = texturesMade = 0;
    currentFailing = false;
    memset(textures, 0, sizeof(textures));
}

// Only changes the record; the plug-in finds the new size through RsGlobal. Sizes of zero or below
// are passed on as they are.
void FakeSetScreen(int32_t width, int32_t height) {
    rsGlobal.width = width;
    rsGlobal.height = height;
}
// Takes any value, so the clock may also jump back or wrap round.
void FakeSetClock(uint32_t now) { timeInMilliseconds = now; }
uint32_t FakeClock() { return timeInMilliseconds; }
void FakeSetMp3Available(bool available) { mp3Available = available; }
void FakeSetOwnButton(bool pressed) { ownButton = pressed; }

// Replaces what was queued before, and drops ids past the eighth.
void FakeQueueNamePrints(const uint8_t* ids, int count) {
    namePrintCount = count < 8 ? count : 8;
    memcpy(namePrints, ids, (size_t)namePrintCount);
}

void FakeHudInitialise() {
    int before = hudBodyCalls;
    // Remembered because the logos load only once: the count of rows tried is checked on the first
    // initialisation, and a later one must not read again.
    bool loadedBefore = texturesLoaded;
    if (void* replacement = Replacement(kFakeHudInitialise)) {
        CallPlugin([&] { ((CHudInitialiseFn)replacement)(); });
        FAKE_CHECK(texturesLoaded, "the HUD was initialised but the logos never tried");
        FAKE_CHECK(loadedBefore || firstReads == kStationCount, "%d rows tried of %d", firstReads,
                   (int)kStationCount);
        // Whichever step failed, the plug-in must have destroyed every image it read.
        for (int i = 0; i < imagesMade; ++i) FAKE_CHECK(!images[i].alive, "image %d outlived its attempt", i);
        for (int row = 0; row < kStationCount; ++row) {
            // A row has a texture when its relative path works, or when the fallback works and its
            // path fits. With bit 2 set in firstPathFails and clear in fallbackFails, row 2 has a
            // texture from the short files directory and none from the long one.
            bool expected = !((setup.firstPathFails >> row) & 1) ||
                            (!((setup.fallbackFails >> row) & 1) && !setup.longFilesDirectory);
            FAKE_CHECK((logoTextures[row] != nullptr) == expected, "row %d: texture %p", row, (void*)logoTextures[row]);
            if (logoTextures[row]) FAKE_CHECK(IsTexture(logoTextures[row]), "row %d: not a texture of the game's", row);
        }
    } else {
        BodyHudInitialise();
    }
    // Holds with and without the hook: a replacement has to call the game's own body exactly once.
    FAKE_CHECK(hudBodyCalls == before + 1, "the game's own HUD initialisation ran %d times", hudBodyCalls - before);
}

void FakeDisplayRadioStationName() {
    // Opens the frame: draws are accepted until this is cleared again, and the per-frame limits on
    // draws and lookups start from zero.
    inFrame = true;
    drawsThisFrame = 0;
    drawnRows = 0;
    lookupsThisFrame = 0;
    if (void* replacement = Replacement(kFakeDisplayRadioStationName))
        CallPlugin([&] { ((DisplayRadioStationNameFn)replacement)((cMusicManager*)musicManager); });
    else
        BodyDisplayRadioStationName((cMusicManager*)musicManager);
    inFrame = false;
    // Checked after every frame, because currentStation serves as a table row and a slideOffset
    // that is not finite would carry over into later slides.
    FAKE_CHECK(currentStation >= -1 && currentStation < kStationCount, "currentStation %d", (int)currentStation);
    FAKE_CHECK(isfinite(slideOffset), "slideOffset %g", (double)slideOffset);
    Mix('F');
    Mix(drawsThisFrame);
}

// Prints while the name routine is not running, so the text has to reach the game even when
// HideText is on.
void FakePrintOutside(uint8_t id) {
    PrintString(10.0f, 20.0f, TextFor(id));
}

void FakeTouch(int type, int pointer, int x, int y) {
    lastTouch[0] = type, lastTouch[1] = pointer, lastTouch[2] = x, lastTouch[3] = y;
    // Read before the call, since the hook itself may start or stop following a pointer.
    int32_t followed = Load(activePointer);
    int before = touchesReached;
    if (void* replacement = Replacement(kFakeTouchEvent))
        CallPlugin([&] { ((AndTouchEventFn)replacement)(type, pointer, x, y); });
    else
        BodyTouchEvent(type, pointer, x, y);
    FAKE_CHECK(touchesReached <= before + 1, "one touch event reached the game twice");
    if (touchesReached == before) {
        // Only a followed touch is kept from the game: its own events, or the pointer-down that
        // starts following it. A pointer id that cannot be told from "none" cannot be followed.
        bool startsFollowing = followed < 0 && type == kTouchDown && Load(activePointer) == pointer;
        // With pointer 2 followed, an event of pointer 2 may be withheld but one of pointer 1 may
        // not. With none followed, only a pointer-down may be, and activePointer must hold that
        // pointer afterwards.
        FAKE_CHECK(pointer >= 0 && (followed == pointer || startsFollowing),
                   "event %d of pointer %d kept from the game, followed %d before and %d after", type, pointer,
                   (int)followed, (int)Load(activePointer));
    }
    Mix(Load(pendingSteps));
}

// Checks the two ways the button can be answered: from a queued step, without asking the game, or
// by the game's own body, with the queue left alone. Which one happened is told by whether
// stationBodyCalls moved.
bool FakeAskStationButton() {
    int32_t pendingBefore = Load(pendingSteps);
    int bodyBefore = stationBodyCalls;
    bool hooked = installed[kFakeChangeStationJustDown] != nullptr;
    bool pressed;
    if (void* replacement = Replacement(kFakeChangeStationJustDown))
        CallPlugin([&] { pressed = ((ChangeStationJustDownFn)replacement)((CPad*)playerPad); });
    else
        pressed = BodyChangeStationJustDown((CPad*)playerPad);
    int32_t pendingAfter = Load(pendingSteps);
    if (stationBodyCalls == bodyBefore) {
        FAKE_CHECK(hooked, "the game's own station button never asked");
        FAKE_CHECK(pressed && pendingBefore != 0, "answered %d without the game, %d steps queued", (int)pressed,
                   (int)pendingBefore);
        // One press uses up one step towards zero: 3 becomes 2, and -2 becomes -1.
        FAKE_CHECK(pendingAfter == (pendingBefore > 0 ? pendingBefore - 1 : pendingBefore + 1),
                   "queue %d -> %d", (int)pendingBefore, (int)pendingAfter);
        // The sign of the queue before the call gives the direction, so -2 must leave 0 here.
        FAKE_CHECK(changeMusicDirection == (pendingBefore > 0 ? 1 : 0), "ChangeMusicDirection %d for %d steps",
                   (int)changeMusicDirection, (int)pendingBefore);
    } else {
        FAKE_CHECK(stationBodyCalls == bodyBefore + 1, "the game's station button asked twice");
        FAKE_CHECK(pendingAfter == pendingBefore, "queue changed %d -> %d", (int)pendingBefore, (int)pendingAfter);
        // With the hook in and GameRadio off, a press of the game's own button is answered false,
        // though the body was asked. Without the hook the answer is the button itself.
        FAKE_CHECK(pressed == (ownButton && (!hooked || GameRadio)), "answer %d, own button %d", (int)pressed,
                   (int)ownButton);
    }
    // Moves the station as the game would after a press, using the direction that the hook may
    // just have set. The next default text from TextFor is then the new station's name.
    if (pressed) playingStation = SimStepStation(playingStation, changeMusicDirection == 1 ? 1 : -1, mp3Available);
    Mix('Q');
    Mix(pressed);
    Mix(playingStation);
    return pressed;
}

uint64_t FakeTrace() { return trace; }
