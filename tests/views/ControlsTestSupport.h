// Shared pieces of the control tests: a listener that records what the controls report, an
// offscreen frame to draw and drive them, and pixel helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/vstgui.h"

namespace controls_test {

using namespace VSTGUI;

struct Report {
  int32 tag;
  float value;
  int32 storedButtons;
};

struct Recorder : IControlListener {
  std::vector<Report> reports;
  int begins = 0, ends = 0, overs = 0, exits = 0;
  std::vector<bool> dragOuts;
  float zf = 1.f;
  void valueChanged(CControl* c) override { reports.push_back({c->getTag(), c->getValue(), c->storedButtons}); }
  void controlBeginEdit(CControl*) override { ++begins; }
  void controlEndEdit(CControl*) override { ++ends; }
  void MouseOver(CControl*) override { ++overs; }
  void MouseExit(CControl*) override { ++exits; }
  void HandleDragDrop(CControl*, IDataPackage*, bool dragOut, CPoint const&) override { dragOuts.push_back(dragOut); }
  float getZf() override { return zf; }
  float lastValue() const { return reports.empty() ? -1.f : reports.back().value; }
  void clear() {
    reports.clear();
    begins = ends = overs = exits = 0;
    dragOuts.clear();
  }
};

// An offscreen frame of the given size on a plain background colour.
inline CFrame* makeFrame(CCoord w, CCoord h, CColor background = kBlackCColor) {
  CFrame* frame = new CFrame(CRect(0, 0, w, h));
  frame->setBackgroundColor(background);
  return frame;
}

// Paints what is dirty and answers one pixel of the frame's back buffer.
inline CColor framePixel(CFrame* frame, int x, int y) {
  frame->paintDirty();
  return frame->getBackBuffer()->getPixel(x, y);
}

// Draws the whole frame into a new bitmap at the given pixel scale (the caller owns it).
inline CBitmap* renderFrame(CFrame* frame, double scale) {
  CRect r;
  frame->getSize(r);
  CBitmap* bitmap = new CBitmap(r.getWidth(), r.getHeight(), scale);
  COffscreenContext context(bitmap);
  context.beginDraw();
  frame->drawRect(&context, r);
  context.endDraw();
  return bitmap;
}

inline bool sameColor(CColor a, CColor b, int tolerance = 2) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

inline ::testing::AssertionResult colorIs(CColor actual, CColor expected, int tolerance = 2) {
  if (sameColor(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << int(actual.red) << "," << int(actual.green) << ","
                                       << int(actual.blue) << "," << int(actual.alpha) << " is not "
                                       << int(expected.red) << "," << int(expected.green) << "," << int(expected.blue)
                                       << "," << int(expected.alpha);
}

// Source-over of a colour onto an opaque background, as cairo blends in 8 bits.
inline CColor over(CColor top, CColor back) {
  auto mix = [&](int t, int b) { return (t * top.alpha + b * (255 - top.alpha) + 127) / 255; };
  return CColor(mix(top.red, back.red), mix(top.green, back.green), mix(top.blue, back.blue), 255);
}

// A temporary folder of its own, removed at the end of the scope.
struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/vortrel_controls_XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace controls_test
