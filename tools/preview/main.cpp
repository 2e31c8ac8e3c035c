// dialglyphs-preview: the strip as a player would see it, from the real plug-in run in the
// substitute game. See --help.
#include <stdio.h>

#include "preview/options.h"
#include "preview/run.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "dialglyphs-preview: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        fputs(kUsage.c_str(), stdout);
        return 0;
    }
    return RunPreview(options, DIALGLYPHS_DEFAULT_PLUGIN, DIALGLYPHS_DEFAULT_LOGOS);
}
