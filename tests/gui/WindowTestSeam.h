// What test programs see of the kit's windows, through the seam the plug-in leaves empty
// (platform/gui/X11Window.h): the clock presses are timed by, and a round trip on every open
// window's connection. Linked into the test programs only.
#pragma once

namespace windowtest {

// The clock, in milliseconds, that presses are timed by for the double-click decision (null,
// as for users: the X server's time of each press).
typedef unsigned long (*PressClock)();
void setPressClock(PressClock clock);

// A round trip on every open window's connection, so that all the server has sent them by now
// waits in their queues and the next pump handles it. Returns how many events wait. Each
// window's connection is used from the thread that calls this: the test's, which is also the
// one that idles the windows.
int syncOpenWindows();

}  // namespace windowtest
