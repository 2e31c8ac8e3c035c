// Without the loader in the process the plug-in loads, has no interface and does nothing.
#include <dlfcn.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(NoLoader, LoadsAndStaysInert) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dialglyphs-noloader-XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back(0);
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    ASSERT_EQ(0, chdir(dir.data()));
    void* plugin = dlopen(DIALGLYPHS_PLUGIN_PATH, RTLD_NOW);
    ASSERT_NE(plugin, nullptr) << dlerror();
    EXPECT_EQ(dlopen("libAML.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "no loader library here";
    void** aml = (void**)dlsym(plugin, "aml");
    ASSERT_NE(aml, nullptr);
    EXPECT_EQ(*aml, nullptr);
    void (*onModLoad)() = (void (*)())dlsym(plugin, "OnModLoad");
    ASSERT_NE(onModLoad, nullptr);
    onModLoad();
    // Nothing was written anywhere it could have guessed, such as the working directory.
    DIR* listing = opendir(dir.data());
    int entries = 0;
    while (dirent* entry = readdir(listing)) entries += strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..");
    closedir(listing);
    EXPECT_EQ(entries, 0);
    rmdir(dir.data());
}
