// The message panel at every zoom of the main menu, on a private X server: the presets folder
// shown with no opener installed, its path long enough that the message is shortened to about
// as long as the panel holds. Read back from the window's pixels (from the frame's buffer where the window
// reaches past the screen): the title, every line of the text and the "OK" button lie inside
// the panel, apart from each other, at a readable size.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/WindowLayout.h"
#include "platform/gui/COptionMenu.h"
#include "views/GUI_MoskDialog.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

// Rows of lit (text) pixels: a band is a run of rows with any, between two or more rows with
// none (a thin stroke may leave one row of its glyph under the threshold).
struct Band {
  int top, bottom;  // inclusive
  int height() const { return bottom - top + 1; }
};

class MessagePanelZoom : public EditorFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // Folders with blanks in their names, as a user's may have, and no opener on PATH.
    std::string data = dir / "data";
    for (int i = 0; i < 12; ++i) data += "/a folder with a rather long name " + std::to_string(i);
    setEnv("XDG_DATA_HOME", data);
    setEnv("PATH", dir / "bin");
    const double width = vortrel::kZoomWidths[GetParam()];
    openOnScreen(width, int(float(width * 0.0014124293785310734) * 343 + 0.5f));
  }

  // "Show Vortrel Presets Folder" picked in the main menu: with the pointer where the menu is
  // on the screen, else as the menu's pick.
  void showPresetsFolder() {
    auto* menu = static_cast<COptionMenu*>(editor->controlOf(kTagMainMenu));
    const CPoint at = menu->getViewSizeInFrame().getCenter();
    if (at.x < 990 && at.y < 690) {
      clickAt(at.x, at.y);
      std::vector<ShownPopup> levels;
      ASSERT_TRUE(idleUntil([&] { return !(levels = shownPopups(display)).empty(); }));
      const CPoint p = rowCentre(levels[0], layoutOf(menu), vortrel::kMenuShowPresetsFolder);
      input->click(int(p.x), int(p.y));
    } else {
      menu->applyPick(menu, vortrel::kMenuShowPresetsFolder);
    }
    settle();
  }

  // The window's pixel at (x, y), 0xRRGGBB.
  unsigned long at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void readWindow() {
    const CRect r = editor->getFrame()->getViewSize();
    width = int(r.getWidth());
    height = int(r.getHeight());
    pixels.assign(size_t(width) * size_t(height), 0);
    // On the screen when it fits in the host's window; else as the frame painted it.
    if (width <= 1000 && height <= 700) {
      XSync(display, False);
      XImage* image = XGetImage(display, editor->getFrame()->getSystemWindowId(), 0, 0, unsigned(width),
                                unsigned(height), AllPlanes, ZPixmap);
      ASSERT_NE(image, nullptr);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          pixels[size_t(y) * size_t(width) + size_t(x)] = XGetPixel(image, x, y) & 0xFFFFFF;
      XDestroyImage(image);
    } else {
      CBitmap* b = paintedWindow();
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const CColor c = b->getPixel(x, y);
          pixels[size_t(y) * size_t(width) + size_t(x)] = unsigned(c.red) << 16 | unsigned(c.green) << 8 | c.blue;
        }
    }
  }
  bool lit(int x, int y) const {
    const unsigned long p = at(x, y);
    return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) > 150 && (p & 0xFF) > 150;
  }
  bool litIn(int y, int left, int right) const {
    for (int x = left; x < right; ++x)
      if (lit(x, y)) return true;
    return false;
  }
  std::vector<Band> bands(int top, int bottom, int left, int right) const {
    std::vector<Band> found;
    for (int y = top; y < bottom; ++y) {
      if (!litIn(y, left, right)) continue;
      if (!found.empty() && found.back().bottom >= y - 2)
        found.back().bottom = y;
      else
        found.push_back(Band{y, y});
    }
    return found;
  }

  int width = 0, height = 0;
  std::vector<unsigned long> pixels;
};

}  // namespace

TEST_P(MessagePanelZoom, TitleEveryLineAndTheButtonInsideAndApart) {
  if (!display) return;
  showPresetsFolder();
  moskDialog* panel = editor->getDialog();
  ASSERT_TRUE(panel->isAttached());
  ASSERT_STREQ(panel->getTitle(), "Could not open");
  const std::string body = panel->getBody();
  // As long as the panel holds, less what a cut at a slash in the shortened folder costs; the
  // folder's own name and the reason whole.
  ASSERT_LE(body.size(), 511u) << body;
  ASSERT_GE(body.size(), 480u) << body;
  const std::string end =
      "/Vortrel Presets/ could not be opened: the program \"xdg-open\" is not installed (it "
      "comes with xdg-utils).";
  ASSERT_EQ(body.substr(body.size() - std::min(body.size(), end.size())), end) << body;
  ASSERT_NE(body.find("\xE2\x80\xA6"), std::string::npos) << body;
  readWindow();

  const CRect p = panel->getViewSizeInFrame();
  const CRect ok = panel->getButtonRect(0);
  // The button is drawn where it answers: its blue outline.
  EXPECT_EQ(at(int(ok.left) + 1, int(ok.getCenter().y)), 0x0098EFu);
  EXPECT_EQ(at(int(ok.right) - 1, int(ok.getCenter().y)), 0x0098EFu);
  ASSERT_LE(ok.right, p.right);
  ASSERT_LE(ok.bottom, p.bottom);

  // Nothing lit on the panel's edge and blue band.
  const int inL = int(p.left) + 6, inR = int(p.right) - 6, inT = int(p.top) + 6, inB = int(p.bottom) - 6;
  for (int y = int(p.top); y < std::min(height, int(p.bottom)); ++y)
    for (int x = int(p.left); x < std::min(width, int(p.right)); ++x)
      if (lit(x, y)) {
        ASSERT_TRUE(x >= inL && x < inR && y >= inT && y < inB) << "lit at " << x << ", " << y;
      }

  // "OK" inside its button, clear of the outline.
  const std::vector<Band> label = bands(int(ok.top), int(ok.bottom), int(ok.left), int(ok.right));
  ASSERT_EQ(label.size(), 1u);
  EXPECT_GT(label[0].top, int(ok.top) + 2);
  EXPECT_LT(label[0].bottom, int(ok.bottom) - 2);
  // In the button's rows nothing else is lit: no line of the text runs beside it.
  for (int y = int(ok.top) - 2; y <= int(ok.bottom) + 2; ++y)
    for (int x = inL; x < inR; ++x)
      if (lit(x, y)) {
        ASSERT_TRUE(x > ok.left && x < ok.right) << "lit beside the button at " << x << ", " << y;
      }

  // Above the button: the title's band first, then the lines of the text.
  const std::vector<Band> rows = bands(inT, int(ok.top) - 2, inL, inR);
  ASSERT_GE(rows.size(), 2u);
  const Band title = rows[0];
  const std::vector<Band> lines(rows.begin() + 1, rows.end());
  // The title is on its band: the title's fill (lighter than the panel) left of the text.
  const int clear = int(p.left + p.getWidth() * 0.03);
  const unsigned long panelFill = at(clear, (lines.back().bottom + int(ok.top)) / 2);
  EXPECT_GT(at(clear, (title.top + title.bottom) / 2) & 0xFF, panelFill & 0xFF);
  // Readable: the marks of each line span 7 pixels or more, the title's 8 and the label's 6;
  // a line more than half again as tall as the title would be two lines run into each other.
  EXPECT_GE(title.height(), 8);
  EXPECT_GE(label[0].height(), 6);
  for (const Band& line : lines) {
    EXPECT_GE(line.height(), 7) << "line at " << line.top;
    EXPECT_LE(line.height(), title.height() * 3 / 2) << "line at " << line.top;
  }
  // Every line: the text at its widest takes at least as many lines as its width at the
  // smallest size over the panel's inner width.
  CBitmap* measure = new CBitmap(1, 1);
  {
    COffscreenContext context(measure);
    context.setFont(kNormalFont, 7);
    const double need = std::ceil(context.getStringWidth(body.c_str()) / double(inR - inL));
    EXPECT_GE(double(lines.size()), need) << lines.size() << " lines";
  }
  measure->forget();
}

// 50 % to 400 %, each step of the main menu.
INSTANTIATE_TEST_SUITE_P(Zooms, MessagePanelZoom, ::testing::Range(0, vortrel::kZoomSteps),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(int(std::lround(vortrel::kZoomWidths[info.param] * 100 / 708))) +
                                  "percent";
                         });
