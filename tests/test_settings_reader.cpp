// The settings reader on its own: line splitting, key matching and the single-precision number
// reader, checked to the bit. Linked from the plug-in's source; each case starts from defaults.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace {

void RestoreDefaults() {
    Size = 0.17f, Y = 0.015f, Time = 3000, FadeIn = 150, FadeOut = 500, Side = 2, SideScale = 0.85f;
    SideAlpha = 90, Gap = 0.08f, Slide = 250, Touch = true, GameRadio = false, HideText = true;
    Debug = false;
    strcpy(Folder, "radio");
}

// Feeds a whole file's bytes through the same line reader the plug-in uses.
void ReadText(const std::string& text) {
    RestoreDefaults();
    FILE* file = fmemopen((void*)text.data(), text.size(), "r");
    ASSERT_NE(file, nullptr);
    ReadSettingsLines(file);
    fclose(file);
}

// The reader's arithmetic written out independently: digits times ten plus the digit, then
// fraction digits times a weight that shrinks by a tenth, all in single precision.
float Expected(const char* digits, const char* fraction) {
    volatile float x = 0.0f;
    for (const char* c = digits; *c; ++c) {
        volatile float shifted = x * 10.0f;
        x = (float)(*c - '0') + shifted;
    }
    volatile float w = 0.1f;
    for (const char* c = fraction; *c; ++c) {
        volatile float d = (float)(*c - '0') * w;
        x = x + d;
        w = w * 0.1f;
    }
    return x;
}

uint32_t Bits(float x) {
    uint32_t bits;
    memcpy(&bits, &x, 4);
    return bits;
}

TEST(SettingsReader, NumbersToTheBit) {
    const struct {
        const char* value;
        float expected;
    } cases[] = {
        {"0.17", nextafterf(0.17f, 1.0f)}, // one unit in the last place above
        {"0.015", nextafterf(0.015f, 1.0f)},
        {"0.08", nextafterf(0.08f, 1.0f)},
        {"0.85", 0.85f},
        {"-.5", -0.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1.5.5", 1.5f},
        {"1,5", 1.0f},
        {"1e3", 1.0f},
        {"0x10", 0.0f},
        {"12abc", 12.0f},
        {"", 0.0f},
        {"abc", 0.0f},
        {"+5", 0.0f},
        {"-", -0.0f}, // the sign of nothing: a zero all the same
        {"--5", -0.0f},
        {"3.14159", Expected("3", "14159")},
        {"123456.789", Expected("123456", "789")},
        {"16777217", 16777216.0f},
        {"2147483647", 2147483520.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Bits(ReadSettingNumber(c.value)), Bits(c.expected)) << ReadSettingNumber(c.value);
    }
    EXPECT_TRUE(signbit(ReadSettingNumber("-0")));
    EXPECT_TRUE(isinf(ReadSettingNumber(std::string(60, '9').c_str())));
}

TEST(SettingsReader, FloatKeysAndLineRules) {
    const struct {
        const char* text;
        float* setting;
        float expected;
    } cases[] = {
        {"size=0.2\n", &Size, Expected("0", "2")},
        {"SIZE=0.2\n", &Size, Expected("0", "2")},
        {"sIzE=0.2\n", &Size, Expected("0", "2")},
        {"Siz=0.2\n", &Size, 0.17f},
        {"Sizes=0.2\n", &Size, 0.17f},
        {"Size =0.2\n", &Size, 0.17f},
        {" Size=0.2\n", &Size, 0.17f},
        {"Size= 0.2\n", &Size, 0.0f},
        {"Size=;0.2\n", &Size, 0.0f},
        {"Size=0.3;bigger\n", &Size, Expected("0", "3")},
        {"Size=0.3 ; comment\n", &Size, Expected("0", "3")},
        {"Size=0.3\t\n", &Size, Expected("0", "3")},
        {"Size=0.3\r\n", &Size, Expected("0", "3")},
        {"Size=0.3", &Size, Expected("0", "3")}, // no final line feed
        {";Size=1\n", &Size, 0.17f},
        {"[Size=1]\n", &Size, 0.17f},
        {"#Size=1\n", &Size, 0.17f},
        {"Size\n", &Size, 0.17f},
        {"=0.3\n", &Size, 0.17f},
        {"y=0.05\n", &Y, Expected("0", "05")},
        {"YY=0.05\n", &Y, 0.015f},
        {"Y=-.5\n", &Y, -0.5f},
        {"gap=1\nGAP=2\n", &Gap, 2.0f},
        {"SideScale=0.5\n", &SideScale, 0.5f},
        {"SideS=1\n", &SideScale, 0.85f},
        {"\xEF\xBB\xBFSize=0.5\n", &Size, 0.17f}, // a byte-order mark belongs to the first key
        {"[Other section]\nSize=0.5\n", &Size, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReadText(c.text);
        EXPECT_EQ(Bits(*c.setting), Bits(c.expected)) << *c.setting;
    }
}

TEST(SettingsReader, IntegerAndBooleanKeys) {
    const std::string hugeValue = "Time=" + std::string(200, '9') + "\n";
    const struct {
        const char* text;
        int32_t* setting;
        int32_t expected;
    } integers[] = {
        {"Time=3000.9\n", &Time, 3000},
        {"Time=-2.7\n", &Time, -2},
        {"Time=1e3\n", &Time, 1},
        {"Time=0x10\n", &Time, 0},
        {"Time=\n", &Time, 0},
        {"Time=12abc\n", &Time, 12},
        {"Time=99999999999\n", &Time, 2147483647},
        {"Time=-99999999999\n", &Time, -2147483647 - 1},
        {"Time=2147483647\n", &Time, 2147483647 - 127},
        {"Time=2147483648\n", &Time, 2147483647 - 127}, // the last digit is lost in rounding
        {"Time=2147483904\n", &Time, 2147483647},
        {hugeValue.c_str(), &Time, 2147483647},
        {"FadeIn=7\n", &FadeIn, 7},
        {"FadeOut=-5\n", &FadeOut, -5},
        {"Side=-1\n", &Side, -1},
        {"Side=3\nside=1\n", &Side, 1},
        {"SideAlpha=300\n", &SideAlpha, 300},
        {"SideAlph=1\n", &SideAlpha, 90},
        {"Slide=0\n", &Slide, 0},
        {"slide=12\n", &Slide, 12},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.text);
        ReadText(c.text);
        EXPECT_EQ(*c.setting, c.expected);
    }
    const struct {
        const char* text;
        bool* setting;
        bool expected;
    } booleans[] = {
        {"Touch=-1\n", &Touch, true},     {"Touch=0.0001\n", &Touch, true}, {"Touch=-0\n", &Touch, false},
        {"Touch=yes\n", &Touch, false},   {"Touch=\n", &Touch, false},      {"GameRadio=1\n", &GameRadio, true},
        {"HideText=0\n", &HideText, false}, {"Debug=2\n", &Debug, true},    {"debug=1\n", &Debug, true},
    };
    for (const auto& c : booleans) {
        SCOPED_TRACE(c.text);
        ReadText(c.text);
        EXPECT_EQ(*c.setting, c.expected);
    }
}

TEST(SettingsReader, FolderValues) {
    const std::string hundred(100, 'f');
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"Folder=my logos\n", "my"},
        {"Folder=\n", "radio"},
        {"Folder= logos\n", "radio"},
        {"Folder=a=b\n", "a=b"},
        {"folder=Neon\n", "Neon"},
        {"Folder=../up\tand\n", "../up\tand"},
        {"Folder=" + hundred + "\n", hundred.substr(0, 63)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReadText(c.text);
        EXPECT_EQ(std::string(Folder), c.expected);
    }
}

TEST(SettingsReader, LongLinesArriveIn255BytePieces) {
    const std::string comment = ";" + std::string(254, 'c'); // exactly 255 bytes
    ReadText(comment + "Size=5\n");
    EXPECT_EQ(Size, 5.0f);
    ReadText(";" + std::string(253, 'c') + "Size=5\n"); // the key is cut in the middle: nothing
    EXPECT_EQ(Size, 0.17f);
    ReadText("Size=1" + std::string(300, '0') + "\n"); // the rest of the digits is a line of its own
    EXPECT_EQ(Bits(Size), Bits(Expected(("1" + std::string(249, '0')).c_str(), "")));
}

TEST(SettingsReader, DefaultTextReadsBackAsTheDefaults) {
    ReadText(std::string(DefaultSettingsText, kDefaultSettingsTextSize));
    EXPECT_EQ(Bits(Size), Bits(nextafterf(0.17f, 1.0f)));
    EXPECT_EQ(Bits(Y), Bits(nextafterf(0.015f, 1.0f)));
    EXPECT_EQ(Bits(Gap), Bits(nextafterf(0.08f, 1.0f)));
    EXPECT_EQ(SideScale, 0.85f);
    EXPECT_EQ(Time, 3000);
    EXPECT_EQ(FadeIn, 150);
    EXPECT_EQ(FadeOut, 500);
    EXPECT_EQ(Side, 2);
    EXPECT_EQ(SideAlpha, 90);
    EXPECT_EQ(Slide, 250);
    EXPECT_TRUE(Touch);
    EXPECT_FALSE(GameRadio);
    EXPECT_TRUE(HideText);
    EXPECT_FALSE(Debug);
    EXPECT_STREQ(Folder, "radio");
}

// The settings as the library was loaded, before any test changed them.
struct Settings {
#define SETTINGS_FIELD(key, kind, ...) Setting##kind key;
    SETTINGS_TABLE(SETTINGS_FIELD)
#undef SETTINGS_FIELD
};
Settings Current() {
    Settings s;
#define SETTINGS_COPY(key, ...) memcpy(&s.key, &key, sizeof(key));
    SETTINGS_TABLE(SETTINGS_COPY)
#undef SETTINGS_COPY
    return s;
}
const Settings loadTime = Current();

// A default's text names the value the variable starts with: the float nearest to it.
bool Names(const char* text, float value) { return strtof(text, nullptr) == value; }
bool Names(const char* text, int32_t value) { return atoi(text) == value; }
bool Names(const char* text, bool value) { return (atoi(text) != 0) == value && (!strcmp(text, "0") || !strcmp(text, "1")); }
bool Names(const char* text, const char* value) { return !strcmp(text, value); }

// The table's defaults are the variables' load-time values, and each line of the default file
// sets its key to the table's default text.
TEST(SettingsReader, TheTableTheVariablesAndTheDefaultFileAgree) {
    std::string file(DefaultSettingsText, kDefaultSettingsTextSize);
    int lastRow = -1;
#define SETTINGS_CHECK_DEFAULT(key, kind, value, ...)                                                      \
    {                                                                                                    \
        const char* text = SETTING_DEFAULT_TEXT(kind, value);                                            \
        EXPECT_TRUE(Names(text, loadTime.key)) << #key " starts otherwise than its default " << text;    \
        size_t at = file.find("\n" #key "=");                                                            \
        if (at != std::string::npos) {                                                                   \
            size_t start = at + sizeof(#key "=");                                                        \
            EXPECT_EQ(file.substr(start, file.find('\n', start) - start), text) << #key;                 \
            EXPECT_GT((int)kSetting##key, lastRow) << #key " stands out of the default file's order";     \
            lastRow = kSetting##key;                                                                     \
        }                                                                                                \
    }
    SETTINGS_TABLE(SETTINGS_CHECK_DEFAULT)
#undef SETTINGS_CHECK_DEFAULT
    EXPECT_EQ(lastRow, kSettingHideText) << "the default file's last line";
}

TEST(SettingsReader, HostileBytesAreHarmless) {
    std::string text("Size=0.5\0Size=9\n", 16); // the reader sees the line up to its NUL
    text += "Side=4";                             // and a last line without a line feed
    ReadText(text);
    EXPECT_EQ(Size, 0.5f);
    EXPECT_EQ(Side, 4);
}

}  // namespace
