// A value the host wrote stays the host's until the user moves it (the cases are
// KeptValueTable.h, run by Vortrel_MFX's tests too).
#include "tests/editor/KeptValueTable.h"

TEST_F(KeptValues, AClickOnAReadoutOrASliderKeepsTheHostsValueAndTellsNothing) {
  if (!display) return;
  runKeptValueClicks();
}

TEST_F(KeptValues, AValueFieldLeftWithEscapeKeepsTheHostsValue) {
  if (!display) return;
  runValueEntryLeftAlone();
}

TEST_F(KeptValues, AMenuClosedWithoutAPickTellsNothing) {
  if (!display) return;
  runMenusClosedWithoutAPick();
}

TEST_F(KeptValues, AStepThatStaysPutKeepsTheHostsValue) {
  if (!display) return;
  runStepsThatStayPut();
}

TEST_F(KeptValues, ADragBackToItsStartEndsOnTheHostsValue) {
  if (!display) return;
  runDragsThereAndBack();
}

TEST_F(KeptValues, ABoxSelectsWithoutTellingAndOnlyMovedPointsAreTold) {
  if (!display) return;
  runBoxSelection();
}
