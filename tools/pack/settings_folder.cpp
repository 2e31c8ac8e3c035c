// dialglyphs-settings-folder FILE: prints the logo folder that a settings file chooses, as the
// plug-in's own reader takes it (Folder, "radio" by default), so that scripts/package can put
// a personal pack where the plug-in will look. A folder that leaves texdb, or an empty one, is
// refused with a message naming the file and line; exit status 1.
#include <stdio.h>

#include <string>

#include "preview/files.h"
#include "preview/preview_settings.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: dialglyphs-settings-folder SETTINGS_FILE\n");
        return 2;
    }
    PreviewSettings settings;
    std::string error;
    std::string text;
    if (!ReadWholeFile(argv[1], &text, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ParsePreviewSettings(text, &settings);
    if (!CheckPreviewFolder(argv[1], settings, &error)) {
        fprintf(stderr, "%s:%d: Folder=%s leaves the texdb folder; a package puts its logos only inside it\n", argv[1],
                settings.folderLine, settings.folder.c_str());
        return 1;
    }
    if (settings.folder.empty()) {
        fprintf(stderr, "%s:%d: Folder is empty, so the plug-in would look for texdb//head.png; name a folder, e.g. Folder=mypack\n",
                argv[1], settings.folderLine);
        return 1;
    }
    printf("%s\n", settings.folder.c_str());
    return 0;
}
