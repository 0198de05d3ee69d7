// Another mouse button during a drag in the MIDI effect's window: the audio effect's table.
#include "tests/editor/OtherButtonTable.h"

TEST_F(OtherButtons, ADragInTheMidiEffectIsOneTouchWhateverOtherButtonIsPressed) {
  if (!display) return;
  runOtherButtonTable();
}
