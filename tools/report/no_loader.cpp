// The loader interface pointer that settings/settings.cpp refers to (LoadSettings asks it for
// the configuration folder). The report only applies lines, so it stays null; a build that links
// the whole plug-in has the plug-in's own and leaves this file out.
#include "host/loader_interface.h"

LoaderInterface* aml = nullptr;
