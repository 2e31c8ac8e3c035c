// The substitute game's variables, its hookable routines (dispatchers through slots, so the
// substitute loader can redirect them) and the bodies that play the game's part.
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "game/radio.h"
#include "game/sim_game.h"
#include "hook_slot.h"

// ---- The game's variables ---------------------------------------------------------------------

CText TheText = {1};
// The object whose station the game's routines work on. playingStation is a row of
// kSimStationTexts and is used as an index without a check, so it must stay within 0 to
// kStationCount - 1.
cMusicManager MusicManager = {0};
cSampleManager SampleManager = {0};
RsGlobalType RsGlobal = {{0}, 1920, 1080};
int32_t ChangeMusicDirection = 1;
uint32_t CTimer::m_snTimeInMilliseconds = 0;
static CPad playerPad = {0};

// ---- Text table -----------------------------------------------------------------------------------

// The stations' names, then texts of the HUD that are no station name.
static const char* const kOtherTexts[][2] = {{"HELP_01", "PRESS TO ENTER"}, {"PAGER_1", "CALL ME"}};
// Both tables share one index: 0 to kStationCount - 1 are stations, and the two other texts follow
// at kStationCount and kStationCount + 1.
enum { kOtherTextCount = sizeof(kOtherTexts) / sizeof(kOtherTexts[0]), kTextCount = kStationCount + kOtherTextCount };

static const char* TextKey(int i) { return i < kStationCount ? kSimStationTexts[i].key : kOtherTexts[i - kStationCount][0]; }
static const char* TextOf(int i) { return i < kStationCount ? kSimStationTexts[i].name : kOtherTexts[i - kStationCount][1]; }
enum { kTextLength = 32 };
// Static storage starts as zeros, which supplies every text's terminator: BuildTexts writes at
// most 31 of the 32 units in a row.
static unsigned short wideTexts[kTextCount + 1][kTextLength]; // the last one: unknown keys

static bool BuildTexts() {
    for (int i = 0; i <= kTextCount; ++i) {
        const char* text = i < kTextCount ? TextOf(i) : "?";
        // The cast through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9 where char is signed.
        for (int c = 0; c < kTextLength - 1 && text[c]; ++c) wideTexts[i][c] = (unsigned char)text[c];
    }
    return true;
}
// Exists for its initialiser, which fills wideTexts while the module is loading, before anything
// can look a text up through the control functions.
[[maybe_unused]] static bool textsBuilt = BuildTexts();

// Returns the row itself, not a copy, so one key gives the same address each time and texts can be
// compared by pointer. An unknown key gives the shared "?" row, never null.
static unsigned short* LookUpText(const char* key) {
    for (int i = 0; i < kTextCount; ++i)
        if (strcmp(TextKey(i), key) == 0) return wideTexts[i];
    return wideTexts[kTextCount];
}

static int textLookups = 0; // by others than the game itself

unsigned short* CText::Get(const char* key) {
    // Only callers of CText::Get are counted. The game's own bodies call LookUpText directly, so
    // their lookups leave the number alone.
    ++textLookups;
    return LookUpText(key);
}


// ---- Records --------------------------------------------------------------------------------------

static SimDraw draws[kSimMaxDraws];
static int drawCount = 0;
static SimPrint prints[kSimMaxPrints];
static int printCount = 0;
static SimTouch touches[kSimMaxTouches];
static int touchCount = 0;
static int hudInitialiseCount = 0;
static int stationButtonBodyCount = 0;
static int stationChanges = 0;
static bool ownButtonPressed = false;
static SimDrawObserver drawObserver = nullptr;
static SimPrintObserver printObserver = nullptr;

static SimNameMode nameMode = kSimNameStation;
static const char* nameKeys[4];
static int nameKeyCount = 0;

// ---- Hookable routines ----------------------------------------------------------------------------

static void HudInitialiseBody() { ++hudInitialiseCount; }

// Once kSimMaxPrints records are held, further prints are dropped from the list but still reach
// the observer. The record keeps the text's pointer, not its characters.
static void PrintStringBody(float x, float y, unsigned short* text) {
    SimPrint print = {x, y, text};
    if (printCount < kSimMaxPrints) prints[printCount++] = print;
    if (printObserver) printObserver(print);
}

static void DisplayRadioStationNameBody(cMusicManager* self) {
    // The game prints the name near the bottom left of the screen.
    float x = (float)RsGlobal.width * 0.03f, y = (float)RsGlobal.height * 0.9f;
    if (nameMode == kSimNameStation) {
        // Printing goes through the dispatcher, not PrintStringBody, so a hook on PrintString sees
        // the name while this routine is running. On a 1920 by 1080 screen the position is (57.6,
        // 972).
        CFont::PrintString(x, y, LookUpText(kSimStationTexts[self->playingStation].key));
    } else if (nameMode == kSimNameKeys) {
        // Each key is printed at the same position, in the order given. Any mode other than these
        // two prints nothing.
        for (int i = 0; i < nameKeyCount; ++i) CFont::PrintString(x, y, LookUpText(nameKeys[i]));
    }
}

static void TouchEventBody(int type, int pointer, int x, int y) {
    if (touchCount < kSimMaxTouches) touches[touchCount++] = {type, pointer, x, y};
}

// Counts only the calls that reach the game's own body. A hook that answers without calling on
// leaves the count unchanged, which shows that the game's control was bypassed.
static bool ChangeStationJustDownBody(CPad* self) {
    ++stationButtonBodyCount;
    return self->stationButtonJustDown != 0;
}

// Each slot starts with the game's own body, so the dispatchers below work with no hook installed.
static SimHookSlot hudInitialiseSlot((void*)HudInitialiseBody);
static SimHookSlot printStringSlot((void*)PrintStringBody);
static SimHookSlot displayRadioStationNameSlot((void*)DisplayRadioStationNameBody);
static SimHookSlot touchEventSlot((void*)TouchEventBody);
static SimHookSlot changeStationJustDownSlot((void*)ChangeStationJustDownBody);

// The dispatchers load their slot afresh on every call, so a redirect takes effect from the next
// call. The acquire load makes whatever was written before a release store into the slot visible
// to the function called. The cast must match the body's signature exactly.
void CHud::Initialise() {
    ((void (*)())hudInitialiseSlot.load(std::memory_order_acquire))();
}
void CFont::PrintString(float x, float y, unsigned short* text) {
    ((void (*)(float, float, unsigned short*))printStringSlot.load(std::memory_order_acquire))(x, y, text);
}
// A member routine hands its object on as an explicit first argument, so bodies and hooks can be
// plain functions.
void cMusicManager::DisplayRadioStationName() {
    ((void (*)(cMusicManager*))displayRadioStationNameSlot.load(std::memory_order_acquire))(this);
}
void AND_TouchEvent(int type, int pointer, int x, int y) {
    ((void (*)(int, int, int, int))touchEventSlot.load(std::memory_order_acquire))(type, pointer, x, y);
}
bool CPad::ChangeStationJustDown() {
    return ((bool (*)(CPad*))changeStationJustDownSlot.load(std::memory_order_acquire))(this);
}

// The loader asks by address; the dispatcher is named by its exported symbol, as the plug-in
// spells it.
extern "C" SIM_GAME_API SimHookSlot* SimGameHookSlot(void* target) {
    Dl_info info = {};
    // dladdr reports the nearest symbol at or below an address, so the start is compared too: an
    // address a few bytes into PrintString would otherwise be taken for PrintString itself.
    // Anything without a matching symbol gets null.
    if (!dladdr(target, &info) || !info.dli_sname || info.dli_saddr != target) return nullptr;
    const char* name = info.dli_sname;
    if (strcmp(name, SYM_HUD_INITIALISE) == 0) return &hudInitialiseSlot;
    if (strcmp(name, SYM_PRINT_STRING) == 0) return &printStringSlot;
    if (strcmp(name, SYM_DISPLAY_RADIO_STATION_NAME) == 0) return &displayRadioStationNameSlot;
    if (strcmp(name, SYM_TOUCH_EVENT) == 0) return &touchEventSlot;
    if (strcmp(name, SYM_CHANGE_STATION_JUST_DOWN) == 0) return &changeStationJustDownSlot;
    return nullptr;
}

// ---- Other game routines ----------------------------------------------------------------------------

void CSprite2d::Draw(const CRect& rect, const CRGBA& colour) {
    // Nothing is rendered; the call is only noted. As with prints, the observer still hears of
    // draws after the list is full.
    SimDraw draw = {texture, this, rect, colour};
    if (drawCount < kSimMaxDraws) draws[drawCount++] = draw;
    if (drawObserver) drawObserver(draw);
}

bool cSampleManager::IsMP3RadioChannelAvailable() { return mp3Available != 0; }

// ---- Control ----------------------------------------------------------------------------------------

void SimGameSetScreen(int width, int height) {
    RsGlobal.width = width;
    RsGlobal.height = height;
}
void SimGameSetClock(uint32_t milliseconds) { CTimer::m_snTimeInMilliseconds = milliseconds; }
uint32_t SimGameClock() { return CTimer::m_snTimeInMilliseconds; }
void SimGameSetStation(int row) { MusicManager.playingStation = row; }
int SimGameStation() { return MusicManager.playingStation; }
int32_t SimGameChangeMusicDirection() { return ChangeMusicDirection; }
void SimGameSetChangeMusicDirection(int32_t value) { ChangeMusicDirection = value; }
void SimGameSetMp3Available(bool available) { SampleManager.mp3Available = available; }
void SimGameSetNameMode(SimNameMode mode) { nameMode = mode; }
// Keeps at most four keys; with six given, the last two are ignored. Only the pointers are stored,
// so the strings must outlive their use. Also switches the mode, so no separate SimGameSetNameMode
// call is needed.
void SimGameSetNameKeys(const char* const* keys, int count) {
    nameKeyCount = count < 4 ? count : 4;
    for (int i = 0; i < nameKeyCount; ++i) nameKeys[i] = keys[i];
    nameMode = kSimNameKeys;
}
unsigned short* SimGameStationText(int row) { return LookUpText(kSimStationTexts[row].key); }
const char* SimGameStationKey(int row) { return kSimStationTexts[row].key; }

void SimGameInitialiseHud() { CHud::Initialise(); }
void SimGameDisplayRadioStationName() { MusicManager.DisplayRadioStationName(); }
void SimGameTouch(int type, int pointer, int x, int y) { AND_TouchEvent(type, pointer, x, y); }
// The press is not cleared by being read. With the game's own body answering, three frames run
// while it is true change the station three times, so set it to false again after one press.
void SimGameSetOwnButtonPressed(bool pressed) { playerPad.stationButtonJustDown = pressed; }

// Plays the game's side of a station change. It asks through the dispatcher, so a hook can report
// a press of its own.
bool SimGameAskStationButton() {
    bool pressed = playerPad.ChangeStationJustDown();
    if (pressed) {
        // The direction is read after the question was answered, so a hook may set
        // ChangeMusicDirection while answering and decide this very step. 1 steps forward, any
        // other value back.
        MusicManager.playingStation = SimStepStation(MusicManager.playingStation, ChangeMusicDirection == 1 ? 1 : -1,
                                                     SampleManager.IsMP3RadioChannelAvailable());
        ++stationChanges;
    }
    return pressed;
}

// The button comes first, so a station changed in this frame is already the one whose name is
// shown in it.
void SimGameRunFrame() {
    SimGameAskStationButton();
    SimGameDisplayRadioStationName();
}

int SimGameDrawCount() { return drawCount; }
// Points at the live array: entries from 0 to the current count are valid, and after
// SimGameClearRecords new draws overwrite them from the start.
const SimDraw* SimGameDraws() { return draws; }
int SimGamePrintCount() { return printCount; }
const SimPrint* SimGamePrints() { return prints; }
int SimGameTouchCount() { return touchCount; }
const SimTouch* SimGameTouches() { return touches; }
// Empties the three lists only. The running counts (lookups, HUD initialisations, button bodies,
// station changes) carry on, so tests must compare them before and after.
void SimGameClearRecords() { drawCount = printCount = touchCount = 0; }
int SimGameHudInitialiseCount() { return hudInitialiseCount; }
int SimGameTextLookups() { return textLookups; }
int SimGameStationButtonBodyCount() { return stationButtonBodyCount; }
int SimGameStationChanges() { return stationChanges; }
// Sets both at once; passing null for one switches it off. Observers run inside the draw or print
// call, before it returns.
void SimGameSetObservers(SimDrawObserver onDraw, SimPrintObserver onPrint) {
    drawObserver = onDraw;
    printObserver = onPrint;
}
