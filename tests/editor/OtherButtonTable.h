// Another mouse button during a drag in the window, for both deliverables: the cutoff slider is
// dragged with the left button while the middle or right button (or the wheel) is pressed and
// released over another control; the host hears one whole touch of the cutoff, ended at the
// left button's release, and nothing else moves. Include it last (Xlib's macros).
#pragma once

#include <string>
#include <vector>

#include "tests/editor/GestureTable.h"

class OtherButtons : public Gestures {
 protected:
  struct OtherCase {
    const char* name;
    std::function<VSTGUI::CPoint()> at;  // where the other button goes down, in the window
    unsigned button;                     // X button: 2 middle, 3 right, 4 a wheel notch
    bool leftUpFirst;                    // the left goes up before the other button
    std::vector<int> untouched;          // parameters that keep their values and are not sent
    int tag = -1;                        // the control the case needs (-1: none)
  };

  std::vector<OtherCase> otherCases() {
    using VSTGUI::CPoint;
    const std::vector<int> point1 = {pointLevelParam(1), pointPositionParam(1)};
    return {
        {"middle over another slider", [this] { return controlAt(kParamPhase); }, 2, false, {kParamPhase}},
        {"middle over a graph point", [this] { return point(1); }, 2, false, point1},
        {"middle over the message bar", [this] { return readoutAt(kTagHintBar); }, 2, false, {}},
        {"right over a graph point", [this] { return point(1); }, 3, false, point1},
        {"right over the preset menu", [this] { return controlAt(kCmdLoadPreset); }, 3, false, {}},
        {"a wheel notch over another slider", [this] { return controlAt(kParamPhase); }, 4, false, {kParamPhase}},
        {"middle over a graph point, the left let go first", [this] { return point(1); }, 2, true, point1},
        {"right over another slider, the left let go first",
         [this] { return controlAt(kParamPhase); },
         3,
         true,
         {kParamPhase}},
    };
  }

  // Each case from a plain window: the host's calls against one touch of the cutoff, its end at
  // the left's release (a mark just before or after it), the other parameters untouched, no
  // menu shown; then a plain drag of the slider, one whole touch.
  void runOtherButtonTable() {
    using VSTGUI::CPoint;
    const std::string values = "begin 12; value 12(; value 12)*";
    vhost::StubHost& host = vhost::stubHost();
    hostReadsEveryParameter();
    for (const OtherCase& c : otherCases()) {
      SCOPED_TRACE(c.name);
      showGraph(0);
      // The slider mid-way, so that the drag moves it.
      hostSets(kParamCutoff, 0.5f);
      ASSERT_TRUE(idleUntil([&] { return !editor->windowActions().stateChangePending(); }));
      host.updateDisplayCalls = 0;
      const CPoint at = c.at();
      const CPoint pointBefore = graph()->points[1];
      std::vector<float> before;
      for (int p : c.untouched) before.push_back(effect->getParameter(p));
      calls().clear();
      const CPoint from = controlAt(kParamCutoff);
      grabAndMove(from, CPoint(12, 0));
      moveTo(at.x, at.y);
      idle();
      input->press(c.button);
      idle();
      // The slider goes on following the held left button.
      moveBy(at, CPoint(3, 0));
      EXPECT_TRUE(shownPopups(display).empty()) << "a menu opened";
      if (c.leftUpFirst) {
        input->release(1);
        settle();
        mark();
        input->release(c.button);
        settle();
      } else {
        input->release(c.button);
        settle();
        mark();
        input->release(1);
        settle();
      }
      // The next press makes no double-click with this one.
      XTestInput::pause();
      const std::string said = describe(calls());
      const std::string expected = values + (c.leftUpFirst ? "; end 12; mark" : "; mark; end 12");
      EXPECT_TRUE(std::regex_match(said, std::regex(expected))) << "sent:     " << said << "\nexpected: " << expected;
      for (size_t i = 0; i < c.untouched.size(); ++i)
        EXPECT_EQ(effect->getParameter(c.untouched[i]), before[i]) << c.untouched[i];
      EXPECT_EQ(graph()->points[1], pointBefore);
      // The host holds every value, and hears once that the state changed.
      idleUntil([&] { return host.updateDisplayCalls > 0; });
      EXPECT_EQ(unpaired(calls()), "") << said;
      EXPECT_EQ(hostDiffers(), "") << said;
      EXPECT_EQ(host.updateDisplayCalls, 1) << "audioMasterUpdateDisplay";
      if (!shownPopups(display).empty()) {
        input->key(XK_Escape);
        idleUntil([&] { return shownPopups(display).empty(); });
      }
    }
    {
      // The left let go while the window is off the screen, the middle still down when it is
      // back: the drag ends as the window shows again.
      SCOPED_TRACE("the left let go while the window was hidden, the middle still down");
      effect->setParameter(kParamCutoff, 0.5f);
      idle();
      calls().clear();
      grabAndMove(controlAt(kParamCutoff), CPoint(12, 0));
      input->press(2);
      idle();
      XUnmapWindow(display, hostWindow);
      XSync(display, False);
      input->release(1);
      XMapWindow(display, hostWindow);
      XSync(display, False);
      settle();
      mark();
      input->release(2);
      settle();
      XTestInput::pause();
      const std::string said = describe(calls());
      EXPECT_TRUE(std::regex_match(said, std::regex(values + "; end 12; mark"))) << said;
    }
    SCOPED_TRACE("the next plain drag");
    effect->setParameter(kParamCutoff, 0.5f);
    idle();
    calls().clear();
    drag(controlAt(kParamCutoff), CPoint(-12, 0));
    const std::string said = describe(calls());
    EXPECT_TRUE(std::regex_match(said, std::regex(touchOf({kParamCutoff})))) << said;
  }
};
