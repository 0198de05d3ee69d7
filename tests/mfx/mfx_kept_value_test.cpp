// A value the host wrote stays the host's in the MIDI effect's window: the audio effect's cases
// (KeptValueTable.h) on the controls this window has.
#include "tests/editor/KeptValueTable.h"

TEST_F(KeptValues, AClickInTheMidiEffectKeepsTheHostsValueAndTellsNothing) {
  if (!display) return;
  runKeptValueClicks();
  runValueEntryLeftAlone();
  runMenusClosedWithoutAPick();
}

TEST_F(KeptValues, AMidiEffectDragBackToItsStartEndsOnTheHostsValue) {
  if (!display) return;
  runDragsThereAndBack();
}

TEST_F(KeptValues, AMidiEffectBoxSelectsWithoutTellingAndOnlyMovedPointsAreTold) {
  if (!display) return;
  runBoxSelection();
}
