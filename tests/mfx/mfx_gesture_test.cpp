// What the host hears of a user's actions in the MIDI effect's window: the audio effect's table
// of actions, on the controls this window has, alone and with another writer during each action.
#include "tests/editor/GestureTable.h"

TEST_F(Gestures, EachWindowActionOfTheMidiEffectTellsTheHostWhatItChanged) {
  if (!display) return;
  runGestureTable();
}

TEST_P(GesturesWithAnotherWriter, EachWindowActionOfTheMidiEffectTellsTheHostWhatItChanged) {
  if (!display) return;
  runGestureTable(&GetParam());
}
INSTANTIATE_TEST_SUITE_P(Writers, GesturesWithAnotherWriter, ::testing::ValuesIn(otherWriters()),
                         [](const auto& info) { return std::string(info.param.name); });
