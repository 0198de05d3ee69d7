// What the host hears of a user's actions in the MIDI effect's window: the audio effect's table
// of actions, on the controls this window has.
#include "tests/editor/GestureTable.h"

TEST_F(Gestures, EachWindowActionOfTheMidiEffectTellsTheHostWhatItChanged) {
  if (!display) return;
  runGestureTable();
}
