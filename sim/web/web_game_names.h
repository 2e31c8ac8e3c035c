// Included before every file of the substitute game and renderer in the browser build. There the
// plug-in, the substitute loader and the substitute game are linked into one WebAssembly module,
// where the game's variables would collide with the plug-in's pointers of the same names (the
// plug-in's `TheText` holds the address of the game's `TheText`). On a phone, and in the host
// builds, they live in different libraries; here the game's own get other link names, and the
// web platform's symbol table still hands them out under the names the game exports.
#pragma once

#define TheText SimGameVariableTheText
#define MusicManager SimGameVariableMusicManager
#define SampleManager SimGameVariableSampleManager
#define RsGlobal SimGameVariableRsGlobal
#define ChangeMusicDirection SimGameVariableChangeMusicDirection
