// Stand-ins for engine functions whose real versions live in other files of engine/.
//
// OWNERS: each block below switches itself off as soon as its real file exists in engine/
// (__has_include), so writing your file is enough to retire your stubs. Once all your
// functions are real, delete your block from this file. Every function of a block must then
// be defined in your file(s), or the plug-in will not link.
//
// The stubs do the least that keeps the plug-in object working: no audio processing, no files.
#include <cstring>

#include "engine/VortrelDSP.h"

