// Notes for a developer on standard error (a refused value, a message the panel could not
// show, a trace of the steps of a rebuild): a debug build writes them; a release build, as
// hosts load it, prints nothing its user did not ask for. Written as
//   if constexpr (vortrel::kDeveloperNotes) std::fprintf(stderr, ...);
// so the notes are compiled, and their formats checked, in both builds.
#pragma once

namespace vortrel {

#ifdef NDEBUG
inline constexpr bool kDeveloperNotes = false;
#else
inline constexpr bool kDeveloperNotes = true;
#endif

}  // namespace vortrel
