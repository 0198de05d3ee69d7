// The saved settings a window action compares: the shown graph is no setting (a restored state
// shows graph 1), and with the host parameters left out, a change of any host parameter leaves
// them as they were (graph 1's first points and its closing point's level, tied to point 0's,
// at any count), while what only the window or a load changes still shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chunk_support.h"
#include "engine/StateRecord.h"

using namespace chunktest;

namespace {

std::vector<uint8_t> savedSettings(LfoDSP* e) {
  std::vector<uint8_t> r(kStateChunkSize);
  vortrel::writeSavedSettings(*e, r.data());
  return r;
}

std::vector<uint8_t> settingsBesideParameters(LfoDSP* e) {
  std::vector<uint8_t> r = savedSettings(e);
  vortrel::leaveOutHostParameters(r.data());
  return r;
}

// An engine after its first block (graph 1's points follow their parameters) whose graph 1 has
// count + 1 points.
Engine engineWithGraphOf(int count) {
  Engine e = makeEngine();
  std::vector<float> l(64), r(64), ol(64), orr(64);
  float* in[2] = {l.data(), r.data()};
  float* out[2] = {ol.data(), orr.data()};
  e->processReplacing(in, out, 64);
  e->graphs.count[0] = count;
  for (int i = 0; i <= count; i++) {
    e->graphs.pos[0][i] = 65536.0 * i / count;
    e->graphs.level[0][i] = i == count ? 0.5 : 0.25 + 0.05 * i;
  }
  return e;
}

// Another value than v that the parameter takes: the other end for a switch or a choice.
float otherValue(float v) { return v < 0.5f ? 1.0f : 0.0f; }

}  // namespace

TEST(SavedSettings, TheShownGraphIsNoSetting) {
  Engine e = makeEngine();
  const std::vector<uint8_t> before = savedSettings(e.get());
  e->setParameter(kCmdShownGraph, 2 * kGraphValueStep);
  ASSERT_EQ(e->graphs.shown, 2);
  EXPECT_EQ(savedSettings(e.get()), before);
}

// With graph 1's closing point at a parameter's point (3 points) and beyond them (10 points).
TEST(SavedSettings, EachHostParameterIsLeftOut) {
  for (int count : {2, 9}) {
    SCOPED_TRACE("count " + std::to_string(count));
    Engine e = engineWithGraphOf(count);
    for (int i = 0; i < kNumHostParams; ++i) {
      SCOPED_TRACE(i);
      const std::vector<uint8_t> saved = savedSettings(e.get()), beside = settingsBesideParameters(e.get());
      e->setParameter(i, otherValue(e->getParameter(i)));
      EXPECT_EQ(settingsBesideParameters(e.get()), beside);
      // Each but a point's position or curve (fixed, or past the closing point) is in the record.
      if (!isPointParam(i) || (i - kParamPointFirst) % 3 == 0) {
        EXPECT_NE(savedSettings(e.get()), saved);
      }
    }
  }
}

TEST(SavedSettings, WhatOnlyTheWindowOrALoadChangesStays) {
  const std::vector<std::pair<const char*, std::function<void(LfoDSP*)>>> changes = {
      {"grid", [](LfoDSP* e) { e->setParameter(kCmdGridSize, 0.8f); }},
      {"anchor", [](LfoDSP* e) { e->setParameter(kCmdAnchor, 0.0f); }},
      {"controller number", [](LfoDSP* e) { e->setParameter(kCmdCcNumber, 30 * kCcValueStep); }},
      {"notes to cutoff", [](LfoDSP* e) { e->setParameter(kCmdNoteToCutoff, 1.0f); }},
      {"filter plot latched", [](LfoDSP* e) { e->setParameter(kCmdPlotLatch, 1.0f); }},
      {"graph 1's count", [](LfoDSP* e) { e->graphs.count[0] = 8; }},
      {"graph 1's point 9", [](LfoDSP* e) { e->graphs.level[0][8] = 0.9; }},
      {"graph 2's point 1", [](LfoDSP* e) { e->graphs.level[1][1] = 0.9; }},
      {"graph 12's count", [](LfoDSP* e) { e->graphs.count[11] = 5; }},
      {"window size", [](LfoDSP* e) { LFOGUI::of(e)->windowWidth = 900.0; }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    Engine e = engineWithGraphOf(9);
    const std::vector<uint8_t> beside = settingsBesideParameters(e.get());
    change(e.get());
    EXPECT_NE(settingsBesideParameters(e.get()), beside);
  }
}
