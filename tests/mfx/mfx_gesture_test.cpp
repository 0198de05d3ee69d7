// What the host hears of a user's gestures in the MIDI effect's window: the audio effect's table
// of gestures, on the controls this window has.
#include "tests/editor/GestureTable.h"

TEST_F(Gestures, EachGestureOfTheMidiEffectReachesTheHostAsOneTouchPerParameter) {
  if (!display) return;
  runGestureTable();
}
