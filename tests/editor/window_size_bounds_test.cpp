// The window's size stays within the zoom menu's span (354 x 172 to 2832 x 1372) whatever asks
// for it: the configuration file, a project's state chunk, and the resize handle's
// Command-click (Ctrl on X11) that restores the configured size. On a private X server with
// real input.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/WindowLayout.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

using Size = std::pair<VstInt32, VstInt32>;
constexpr Size kLargest{2832, 1372};

class WindowSizeBounds : public EditorFixture {
 protected:
  vhost::HostConfig acceptingHost() {
    vhost::HostConfig c = quietHost();
    c.sizeWindowAnswer = 1;
    return c;
  }
  void configure(const std::string& width, const std::string& height) {
    std::filesystem::create_directories(presetsFolder());
    std::ofstream(presetsFolder() + "VortrelConfig.txt")
        << "[64][0][none][0][30][0][" << width << "][" << height << "][255][0][0][200][0][255][0][200][0][40]\n\n";
  }
  CRect frameSize() {
    CRect r;
    editor->getFrame()->getSize(r);
    return r;
  }
  Size rectSize() {
    ERect* r = nullptr;
    if (!editor->getRect(&r)) return {0, 0};
    return {r->right - r->left, r->bottom - r->top};
  }
  // The window at width x height in the host window, made at the first opening.
  void openWindow(double width, double height) {
    if (!display) {
      openOnScreen(width, height);
      return;
    }
    editor->windowWidth = width;
    editor->windowHeight = height;
    ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));
    idle();
  }
  void ctrlClickTheHandle() {
    const CRect r = frameSize();
    const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    XTestInput::pause();  // a press of its own
    moveTo(r.right - 4, r.bottom - 4);
    idle();
    XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    XSync(display, False);
    idle();
    input->press();
    idle();
    input->release();
    XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    XSync(display, False);
    settle();
  }
  static bool withinZoomSpan(const Size& s) {
    return s.first >= 354 && s.first <= kLargest.first && s.second >= 172 && s.second <= kLargest.second;
  }
};

}  // namespace

// The zoom menu's steps are the span.
TEST(WindowBounds, AreTheZoomMenusSpan) {
  EXPECT_EQ(vortrel::kZoomWidths[0], vortrel::kSmallestWindowWidth);
  EXPECT_EQ(vortrel::kZoomWidths[vortrel::kZoomSteps - 1], vortrel::kLargestWindowWidth);
  EXPECT_EQ(std::lround(vortrel::kSmallestWindowWidth / 708 * 343), vortrel::kSmallestWindowHeight);
  EXPECT_EQ(std::lround(vortrel::kLargestWindowWidth / 708 * 343), vortrel::kLargestWindowHeight);
}

// A configured size beyond the largest zoom opens the window at the largest; in a window of
// another size, the handle's Command-click asks the host for that size, never for the file's.
TEST_F(WindowSizeBounds, ConfiguredSizeAndTheHandlesClick) {
  const struct { const char *width, *height; } cases[] = {{"60000", "60000"}, {"3000", "1500"}, {"2833", "1373"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    closeEditor();
    configure(c.width, c.height);
    makePlugin(acceptingHost());
    EXPECT_EQ(rectSize(), kLargest);  // the size the window opens at
    // Opened at the design size, as a project that stored it does.
    openWindow(708, 343);
    if (!display) return;
    // A refusing host first: the request alone is looked at, the window stays.
    vhost::stubHost().config.sizeWindowAnswer = 0;
    vhost::stubHost().sizeRequests.clear();
    ctrlClickTheHandle();
    ASSERT_TRUE(idleUntil([&] { return !vhost::stubHost().sizeRequests.empty(); }));
    for (const Size& s : vhost::stubHost().sizeRequests) ASSERT_TRUE(withinZoomSpan(s)) << s.first << " x " << s.second;
    EXPECT_EQ(vhost::stubHost().sizeRequests.back(), kLargest);
    ASSERT_TRUE(idleUntil([&] { return editor->isControlsOpen(); }));
    EXPECT_EQ(frameSize(), CRect(0, 0, 708, 343));

    vhost::stubHost().config.sizeWindowAnswer = 1;
    ctrlClickTheHandle();
    ASSERT_TRUE(idleUntil([&] { return frameSize() == CRect(0, 0, kLargest.first, kLargest.second); }));
    for (const Size& s : vhost::stubHost().sizeRequests) EXPECT_TRUE(withinZoomSpan(s)) << s.first << " x " << s.second;
  }
}

// A configured size inside the span is taken as it stands.
TEST_F(WindowSizeBounds, ConfiguredSizeWithinTheSpanStands) {
  configure("2832", "1000");
  makePlugin(acceptingHost());
  EXPECT_EQ(rectSize(), Size(2832, 1000));
}

// A project's stored size beyond the span (the chunk carries up to 8000) opens the window at
// most at the largest zoom, and is saved back so.
TEST_F(WindowSizeBounds, StateChunkSize) {
  makePlugin(acceptingHost());
  void* data = nullptr;
  const VstInt32 size = dsp->getChunk(&data, false);
  ASSERT_GT(size, 18819);
  std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  const int16_t stored[][2] = {{8000, 8000}, {-8000, 3000}, {2900, 200}};
  for (const auto& s : stored) {
    SCOPED_TRACE(std::to_string(s[0]) + " x " + std::to_string(s[1]));
    closeEditor();
    for (int i = 0; i < 2; ++i) {
      chunk[18816 + 2 * i] = uint8_t(uint16_t(s[i]) & 0xFF);
      chunk[18817 + 2 * i] = uint8_t(uint16_t(s[i]) >> 8);
    }
    dsp->setChunk(chunk.data(), VstInt32(chunk.size()), false);
    const Size opens = rectSize();
    ASSERT_TRUE(withinZoomSpan(opens)) << opens.first << " x " << opens.second;
    EXPECT_EQ(opens.first, std::min<int>(std::abs(s[0]), 2832));
    openWindow(editor->windowWidth, editor->windowHeight);
    if (!display) return;
    EXPECT_EQ(frameSize(), CRect(0, 0, opens.first, opens.second));
  }
}
