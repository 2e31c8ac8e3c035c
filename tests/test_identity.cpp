// What the loader sees of the plug-in: its exports and its identity record, byte for byte.
#include <dlfcn.h>
#include <string.h>

#include "harness.h"

namespace {

// The record as the loader reads it.
struct IdentityRecord {
    char id[48];
    char name[48];
    char version[24];
    char author[48];
    // The numbers parsed from the version text, in its order; parts that the text lacks are 0.
    unsigned short numbers[4];
};
// 48 + 48 + 24 + 48 = 168 bytes of text and 4 x 2 of numbers. There is no padding, so comparing
// whole records with memcmp compares only fields.
static_assert(sizeof(IdentityRecord) == 176, "the loader's layout");

// The constructor is called as a plain function, with the address of the raw memory to fill in
// place of the hidden this.
typedef void (*ConstructorFn)(void* self, const char* id, const char* name, const char* version,
                              const char* author);

// Returns null after a failed load, because ASSERT_NE cannot be used in a function that returns a
// value; the callers assert on the result before using it.
void* OpenPlugin() {
    void* plugin = dlopen(PluginPath(), RTLD_NOW);
    EXPECT_NE(plugin, nullptr) << dlerror();
    return plugin;
}

TEST(Identity, ExportsAndRecordAfterLoad) {
    EXPECT_IN_FRESH_PROCESS([] {
        void* plugin = OpenPlugin();
        ASSERT_NE(plugin, nullptr);
        typedef void* (*GetModInfoFn)();
        typedef const char* (*NeedGameFn)();
        GetModInfoFn getModInfo = (GetModInfoFn)dlsym(plugin, "__GetModInfo");
        NeedGameFn needGame = (NeedGameFn)dlsym(plugin, "__INeedASpecificGame");
        // For a variable dlsym gives its address, not its value, hence the extra level of pointer
        // here and for aml and logger.
        void** modinfo = (void**)dlsym(plugin, "modinfo");
        void** aml = (void**)dlsym(plugin, "aml");
        unsigned char* amlStub = (unsigned char*)dlsym(plugin, "amlStub");
        void** logger = (void**)dlsym(plugin, "logger");
        ASSERT_TRUE(getModInfo && needGame && modinfo && aml && amlStub && logger && dlsym(plugin, "OnModLoad"));

        EXPECT_STREQ(needGame(), "com.rockstar.gta3");
        typedef void* (*GetInterfaceFn)(const char*);
        GetInterfaceFn getInterface = (GetInterfaceFn)dlsym(RTLD_DEFAULT, "GetInterface");
        ASSERT_NE(getInterface, nullptr);
        EXPECT_NE(*aml, nullptr) << "the loader is in the process, so its interface is known";
        EXPECT_EQ(*aml, getInterface("AMLInterface"));
        EXPECT_EQ(*amlStub, 0);
        EXPECT_NE(*logger, nullptr);

        // The record: exact bytes, zero beyond each text.
        IdentityRecord expected;
        // strcpy writes a text and one terminator only, so the rest of each field, and the last
        // three numbers, must be zero beforehand for the comparison of all 176 bytes.
        memset(&expected, 0, sizeof(expected));
        strcpy(expected.id, "net.qx.dialglyphs");
        strcpy(expected.name, "Dialglyphs");
        strcpy(expected.version, "1.00");
        strcpy(expected.author, "Tallowfenix");
        expected.numbers[0] = 1;
        void* record = getModInfo();
        // The same address, not merely equal contents: the function hands out the record itself.
        ASSERT_EQ(record, *modinfo);
        EXPECT_EQ(0, memcmp(record, &expected, sizeof(expected)));

        // __GetModInfo reads the variable at each call.
        IdentityRecord other = expected;
        *modinfo = &other;
        EXPECT_EQ(getModInfo(), &other);
        *modinfo = nullptr;
        EXPECT_EQ(getModInfo(), nullptr);
    });
}

struct ConstructorCase {
    const char* id;
    const char* version;
    const char* expectedId;
    unsigned short numbers[4];
};

TEST(Identity, ConstructorCopiesLowerCasesAndParsesVersions) {
    const std::string sixty(60, 'Q');
    // 30 characters that would read as 1.2.3.45678; cut to 23 they read as 1.2.
    const std::string thirtyVersion = std::string(19, '0') + "1.2.3.45678";
    // Each number keeps 16 bits, so 70000 becomes 70000 - 65536 = 4464. A fifth part is dropped,
    // and a part without digits gives 0. The last id holds the neighbours of the letter ranges and
    // a byte above 127: only its Z may change.
    const ConstructorCase cases[] = {
        {"a", "1.00", "a", {1, 0, 0, 0}},
        {"a", "3.2.1.9", "a", {3, 2, 1, 9}},
        {"a", "3.2.1", "a", {3, 2, 1, 0}},
        {"a", "7", "a", {7, 0, 0, 0}},
        {"a", "1.2.3.4.5", "a", {1, 2, 3, 4}},
        {"a", "abc", "a", {0, 0, 0, 0}},
        {"a", "", "a", {0, 0, 0, 0}},
        {"a", "70000.1", "a", {4464, 1, 0, 0}},
        {"a", "70000", "a", {4464, 0, 0, 0}},
        {"a", "5.x", "a", {5, 0, 0, 0}},
        {"AbC.Mod-X", "1", "abc.mod-x", {1, 0, 0, 0}},
        {"\xC4Z@[`{", "1", "\xC4z@[`{", {1, 0, 0, 0}},
    };
    EXPECT_IN_FRESH_PROCESS([&] {
        void* plugin = OpenPlugin();
        ASSERT_NE(plugin, nullptr);
        // The mangled name of ModInfo's complete-object constructor taking four const char
        // pointers; a change of class name or parameter types changes it.
        ConstructorFn construct = (ConstructorFn)dlsym(plugin, "_ZN7ModInfoC1EPKcS1_S1_S1_");
        ASSERT_NE(construct, nullptr);
        for (const ConstructorCase& c : cases) {
            SCOPED_TRACE(std::string("id ") + c.id + ", version " + c.version);
            IdentityRecord record;
            // A filling that is neither zero nor a likely result: a number the constructor failed
            // to write would read 0x5555.
            memset(&record, 0x55, sizeof(record));
            construct(&record, c.id, "Name With Capitals", c.version, "Au Thor");
            EXPECT_STREQ(record.id, c.expectedId);
            EXPECT_STREQ(record.name, "Name With Capitals");
            EXPECT_STREQ(record.author, "Au Thor");
            EXPECT_STREQ(record.version, c.version);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(record.numbers[i], c.numbers[i]) << "number " << i;
            // Bytes after the terminator are left as they were.
            EXPECT_EQ((unsigned char)record.id[47], 0);
            // The longest id in the cases has 9 characters, so byte 46 lies beyond its terminator.
            // A copy that pads with zeros, as strncpy does, would fail here.
            EXPECT_EQ((unsigned char)record.id[46], 0x55);
        }

        // Long texts are cut to the field less one byte; the version is parsed after cutting.
        IdentityRecord record;
        memset(&record, 0x55, sizeof(record));
        construct(&record, sixty.c_str(), sixty.c_str(), thirtyVersion.c_str(), sixty.c_str());
        // Only the id is lower-cased; name and author keep their capitals.
        EXPECT_EQ(std::string(record.id), std::string(47, 'q'));
        EXPECT_EQ(std::string(record.name), std::string(47, 'Q'));
        EXPECT_EQ(std::string(record.author), std::string(47, 'Q'));
        EXPECT_EQ(std::string(record.version), thirtyVersion.substr(0, 23));
        // After the cut the version is nineteen zeros and "1.2.", so leading zeros do not matter
        // and nothing follows the second dot.
        const unsigned short cutNumbers[4] = {1, 2, 0, 0};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(record.numbers[i], cutNumbers[i]) << "number " << i;
    });
}

}  // namespace
