// The standard PNG conformance images (PngSuite, in contrib/pngsuite, and libpng's own test
// images) come with libpng's Debian source, which the build fetches once into its tree
// (tests/CMakeLists.txt) and names in DIALGLYPHS_LIBPNG_SOURCE. Without them the tests that need
// them are skipped, but fail where they are required (scripts/test-all sets
// DIALGLYPHS_REQUIRE_PNG_CONFORMANCE).
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

// libpng's source folder, or "" when its conformance images were not fetched.
inline std::string ConformanceRoot() {
    std::string root = DIALGLYPHS_LIBPNG_SOURCE;
    struct stat info;
    return stat((root + "/contrib/pngsuite").c_str(), &info) == 0 ? root : "";
}

// A PngSuite image by its name: in contrib/pngsuite, or among its interlaced ones.
inline std::string PngSuitePath(const std::string& name) {
    std::string suite = std::string(DIALGLYPHS_LIBPNG_SOURCE) + "/contrib/pngsuite/";
    struct stat info;
    return stat((suite + name).c_str(), &info) == 0 ? suite + name : suite + "interlaced/" + name;
}

#define NEED_CONFORMANCE_IMAGES(root)                                                                  \
    std::string root = ConformanceRoot();                                                              \
    if (root.empty()) {                                                                                \
        if (getenv("DIALGLYPHS_REQUIRE_PNG_CONFORMANCE")) FAIL() << "no conformance images in "        \
                                                                 << DIALGLYPHS_LIBPNG_SOURCE;          \
        GTEST_SKIP() << "no conformance images (bash scripts/fetch-debian-source DIR libpng1.6)";      \
    }
