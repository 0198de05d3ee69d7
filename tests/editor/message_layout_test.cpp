// The message panel at every zoom of the main menu (50 % to 400 %) with names that hold no blank
// to break at, as messages and as questions: every pixel the text adds to the panel lies between
// the title and the buttons, in the lines the panel reports, which hold the whole text.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/WindowLayout.h"
#include "editor/browser/BrowserNames.h"
#include "views/GUI_MoskDialog.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

struct Text {
  const char* what;
  std::string title, body;
};

std::string repeated(const std::string& unit, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// Messages as the browser makes them, at their longest (511 bytes): a file's name of 255 bytes
// and more, in the widest letters, in a name as users write them and in CJK characters.
std::vector<Text> texts() {
  const std::string folder = "/home/somebody/.local/share/Qorv Records/Vortrel Presets/" + repeated("Folder", 30) + "/";
  const std::string tooLong =
      " could not be written: its name is longer than the 255 bytes a file name may have, so the preset was not saved.";
  const std::string exists = " already exists. OK replaces it; Cancel keeps it and saves nothing.";
  return {
      {"widest", "Preset not saved", messageNaming("", folder + repeated("W", 300) + ".fxp", tooLong)},
      {"signs", "Preset not saved", messageNaming("", folder + repeated("@", 300) + ".fxp", tooLong)},
      {"usual", "Preset not saved", messageNaming("", folder + repeated("MegaBassWobble_", 20) + ".fxp", tooLong)},
      {"cjk", "Replace preset?", messageNaming("", folder + repeated("\xE9\x9F\xB3", 130) + ".fxp", exists)},
      {"whole", "Could not open", messageNaming("", repeated("/M", 250), " could not be opened.")},
  };
}

class MessageLayout : public EditorFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The panel alone, drawn where it lies in the window on a bitmap of the window's size, so
  // that nothing else of the window (nor what shows through the panel) changes between draws.
  std::vector<uint32_t> pixelsOf(moskDialog* panel) {
    const CRect window = editor->getFrame()->getViewSize();
    CBitmap* bitmap = new CBitmap(window.getWidth(), window.getHeight());
    {
      COffscreenContext context(bitmap);
      panel->draw(&context);
    }
    std::vector<uint32_t> out = argbPixels(bitmap->getSurface());
    bitmap->forget();
    return out;
  }
};

}  // namespace

TEST_P(MessageLayout, LongUnbrokenNamesStayAboveTheButtons) {
  const double width = vortrel::kZoomWidths[GetParam()];
  openOffscreen(width, int(float(width * 0.0014124293785310734) * 343 + 0.5f));
  moskDialog* panel = editor->getDialog();
  ASSERT_NE(panel, nullptr);
  const int frameWidth = int(editor->getFrame()->getViewSize().getWidth());
  for (const Text& t : texts()) {
    for (const bool question : {false, true}) {
      SCOPED_TRACE(std::string(t.what) + (question ? ", question" : ", message"));
      ASSERT_LE(t.body.size(), kMessageBytes);
      editor->DoDialog(t.title.c_str(), t.body.c_str(), question ? 5 : 0);
      ASSERT_TRUE(panel->isAttached());
      const std::vector<uint32_t> shown = pixelsOf(panel);
      const CRect lines = panel->getBodyRect();
      // The same panel without its text.
      panel->setDialogText(t.title.c_str(), "");
      const std::vector<uint32_t> bare = pixelsOf(panel);
      editor->getFrame()->removeView(panel, false);

      const CRect p = panel->getViewSize();
      const CCoord buttonsTop = std::min(panel->getButtonRect(0).top, panel->getButtonRect(1).top);
      EXPECT_LE(lines.bottom, buttonsTop);
      EXPECT_GT(lines.top, p.top);
      EXPECT_GE(lines.left, p.left);
      EXPECT_LE(lines.right, p.right);
      std::vector<bool> rowHasText(size_t(p.bottom) + 1, false);
      for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == bare[i]) continue;
        const int x = int(i % size_t(frameWidth)), y = int(i / size_t(frameWidth));
        ASSERT_TRUE(x >= lines.left && x < lines.right && y >= lines.top && y < lines.bottom && y < buttonsTop)
            << "text at " << x << ", " << y << " outside " << lines.left << ", " << lines.top << " - " << lines.right
            << ", " << lines.bottom << " (buttons from " << buttonsTop << ")";
        rowHasText[size_t(y)] = true;
      }
      // The text runs from the first line to the last, none left undrawn: its first and last
      // rows lie within a line's height of the ends (lines counted as runs of rows, which may
      // touch and count as one, making the height only larger).
      int top = -1, bottom = -1, runs = 0;
      for (int y = 0; y < int(rowHasText.size()); ++y) {
        if (!rowHasText[size_t(y)]) continue;
        if (top < 0) top = y;
        if (y > bottom + 1) runs++;
        bottom = y;
      }
      ASSERT_GT(runs, 0);
      const double line = lines.getHeight() / runs;
      EXPECT_LT(top - lines.top, line);
      EXPECT_GT(bottom, lines.bottom - line);
    }
  }
}

// 50 % to 400 %, each step of the main menu.
INSTANTIATE_TEST_SUITE_P(Zooms, MessageLayout, ::testing::Range(0, vortrel::kZoomSteps),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(int(std::lround(vortrel::kZoomWidths[info.param] * 100 / 708))) +
                                  "percent";
                         });
