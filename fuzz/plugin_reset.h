// Puts every module variable of the plug-in back to the value it had when the library was
// loaded, so that one fuzz input runs exactly as in a freshly loaded plug-in.
#pragma once

// Once, before the plug-in has run: remembers the load-time values.
void RememberLoadTimeState();

// Before each input: restores them. A debug log left open by the previous input is closed.
void RestoreLoadTimeState();
