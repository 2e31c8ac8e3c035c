// One run of the preview: check the inputs, lay out a throw-away game directory, load the plug-in
// through the substitute loader, play the timeline frame by frame and write the pictures.
#pragma once

#include "preview/options.h"

// Returns the process's exit status: 0 when everything was written, 1 for bad input or a failed
// write (one message on stderr). Progress goes to stdout.
int RunPreview(const Options& options, const char* defaultPlugin, const char* defaultLogos);
