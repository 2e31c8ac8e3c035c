// Without the loader in the process the plug-in loads, has no interface and does nothing.
#include <dlfcn.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(NoLoader, LoadsAndStaysInert) {
    char dir[] = "/tmp/dialglyphs-noloader-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(0, chdir(dir));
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
    DIR* listing = opendir(dir);
    int entries = 0;
    while (dirent* entry = readdir(listing)) entries += strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..");
    closedir(listing);
    EXPECT_EQ(entries, 0);
    rmdir(dir);
}
