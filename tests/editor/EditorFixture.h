// The plug-in object made in this process with its editor, for tests of the window: an empty
// presets folder in the test's own temporary folder (so no user configuration is read), the
// shipped skins, the stub host. The window opens offscreen, or in a host window on a private X
// server, driven with XTest input (see XTestInput.h: each input is handled at the next idle, and
// presses are timed by the test's clock). Include this header last: Xlib's macros clash with
// names in other headers.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/LFOGUI.h"
#include "editor/VortrelEdit.h"
#include "engine/VortrelDSP.h"
#include "host/StubHost.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "tests/gui/ScopedEnv.h"
#include "tests/gui/TempDir.h"
#include "tests/gui/XTestInput.h"

class EditorFixture : public FrameWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    setEnv("HOME", dir / "home");
    setEnv("XDG_DATA_HOME", dir / "data");
    previousResources = VSTGUI::getResourceDirectory();
    VSTGUI::setResourceDirectory(VORTREL_SOURCE_DIR "/resources/");
  }
  void TearDown() override {
    closeEditor();
    effect.reset();
    VSTGUI::setResourceDirectory(previousResources.c_str());
    // Newest first, so a variable set twice ends as it was before the test.
    while (!savedEnv.empty()) savedEnv.pop_back();
    FrameWindowTest::TearDown();
  }

  // The presets folder the editor finds in this test's folder, ending in "/".
  std::string presetsFolder() const { return dir / "data/Qorv Records/Vortrel Presets/"; }

  // The plug-in object (and with it the editor), audio running state ready; create makes it (a
  // test's own subclass, say).
  void makePlugin(const vhost::HostConfig& config = quietHost(),
                  AudioEffect* (*create)(audioMasterCallback) = createEffectInstance) {
    vhost::resetStubHost(config);
    effect.reset(create(vhost::stubHostCallback));
    dsp = static_cast<LfoDSP*>(effect.get());
    editor = LFOGUI::of(effect.get());
  }
  static vhost::HostConfig quietHost() {
    vhost::HostConfig c;
    c.timeInfoAvailable = false;
    return c;
  }

  // The window without a system window: the frame paints into its back buffer only.
  void openOffscreen(double width = 708, double height = 343) {
    if (!effect) makePlugin();
    editor->windowWidth = width;
    editor->windowHeight = height;
    ASSERT_TRUE(editor->open(nullptr));
    editor->idle();
  }
  // The window in a host window on the private X server; the test fails where none runs.
  void openOnScreen(double width = 708, double height = 343) {
    if (!effect) makePlugin();
    openHostWindow(1000, 700, 0x000000);
    if (!display) return;
    input = new XTestInput(display);
    editor->windowWidth = width;
    editor->windowHeight = height;
    ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));
    idle();
  }
  void closeEditor() {
    if (editor && editor->getFrame()) editor->close();
  }

  // The window's pixels as a paint now leaves them.
  VSTGUI::CBitmap* paintedWindow() {
    editor->getFrame()->paintDirty();
    return editor->getFrame()->getBackBuffer();
  }
  // How many pixels of the painted window differ from the PNG picture at path; -1 when the
  // picture cannot be read or is of another size.
  long differenceFromPicture(const std::string& path) {
    VSTGUI::CBitmap* window = paintedWindow();
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    long differing = -1;
    if (window && cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(picture) == window->getPixelWidth() &&
        cairo_image_surface_get_height(picture) == window->getPixelHeight()) {
      const std::vector<uint32_t> own = argbPixels(window->getSurface()), other = argbPixels(picture);
      differing = 0;
      for (size_t i = 0; i < own.size(); ++i) differing += own[i] != other[i];
    }
    cairo_surface_destroy(picture);
    return differing;
  }
  // An image surface's pixels as premultiplied ARGB, whatever its format.
  static std::vector<uint32_t> argbPixels(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    std::vector<uint32_t> out(size_t(w) * h);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    for (int y = 0; y < h; ++y)
      std::memcpy(&out[size_t(y) * w], data + y * cairo_image_surface_get_stride(argb), size_t(w) * 4);
    cairo_surface_destroy(argb);
    return out;
  }
  // One host idle; idles until done() holds (false when it does not within a deadline far
  // beyond any working wait); idles until the window has handled all the input so far.
  void idle() { editor->idle(); }
  bool idleUntil(const std::function<bool()>& done) {
    return XTestInput::pumpUntil(nullptr, done, [this] { idle(); });
  }
  void settle() {
    XTestInput::settle(nullptr, [this] { idle(); });
  }
  // Idles for at least this long: for what should not happen after something outside the
  // window that it cannot be asked about (a program it started ends, say).
  void idleFor(std::chrono::milliseconds least) {
    const auto end = std::chrono::steady_clock::now() + least;
    do {
      settle();
      usleep(1000);
    } while (std::chrono::steady_clock::now() < end);
  }

  // Audio blocks, so that the engine applies point automation and fills its meters.
  void play(int blocks = 1, int frames = 256) {
    std::vector<float> l(frames, 0.1f), r(frames, 0.1f), ol(frames), orr(frames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (int b = 0; b < blocks; ++b) effect->processReplacing(in, out, frames);
  }

  // The frame's window on the screen, for XTest: a point of the window in root coordinates.
  VSTGUI::CPoint onScreen(double x, double y) {
    Window child = editor->getFrame()->getSystemWindowId(), root = DefaultRootWindow(display), unused;
    int rx = 0, ry = 0;
    XTranslateCoordinates(display, child, root, int(x), int(y), &rx, &ry, &unused);
    return VSTGUI::CPoint(rx, ry);
  }
  void moveTo(double x, double y) {
    const VSTGUI::CPoint p = onScreen(x, y);
    input->moveTo(int(p.x), int(p.y));
  }
  // A click of its own: no double-click with the press before.
  void clickAt(double x, double y, unsigned button = 1) {
    XTestInput::pause();
    moveTo(x, y);
    idle();
    input->press(button);
    idle();
    input->release(button);
    settle();
  }
  // Two presses close enough in time for the kit to make a double-click of them (and apart
  // from any press before).
  void doubleClickAt(double x, double y) {
    XTestInput::pause();
    moveTo(x, y);
    idle();
    for (int i = 0; i < 2; ++i) {
      input->press();
      idle();
      input->release();
      idle();
    }
    settle();
  }

  // A click with a key held (Alt, say), as a user makes it.
  void clickHolding(KeySym key, double x, double y) {
    const KeyCode code = XKeysymToKeycode(display, key);
    moveTo(x, y);
    idle();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    idle();
    input->press();
    idle();
    input->release();
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    settle();
  }

  void setEnv(const char* name, const std::string& value) {
    savedEnv.push_back(std::make_unique<ScopedEnv>(name, value));
  }

  TempDir dir;
  std::unique_ptr<AudioEffect> effect;
  LfoDSP* dsp = nullptr;
  LFOGUI* editor = nullptr;
  std::string previousResources;
  std::vector<std::unique_ptr<ScopedEnv>> savedEnv;
};
