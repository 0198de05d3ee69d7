// Another mouse button during a drag in the window (the table is OtherButtonTable.h, run by
// Vortrel_MFX's tests too): the drag stays one touch that ends at its own button's release, and
// the other button moves nothing.
#include "tests/editor/OtherButtonTable.h"

TEST_F(OtherButtons, ADragIsOneTouchWhateverOtherButtonIsPressed) {
  if (!display) return;
  runOtherButtonTable();
}
