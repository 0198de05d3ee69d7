// The plug-in object from the inside: sample rates and coefficient tables across resumes, the
// echo of every parameter change to the editor, commands 70 and up, and hostile indices and
// values on the object's own setParameter (which the editor also calls, past the host layer).
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "editor/LFOGUI.h"
#include "editor/VortrelEdit.h"
#include "host/StubHost.h"
#include "filter/VFilter.h"
#if VORTREL_MIDI_EFFECT
#include "midi_effect/MidiEffect.h"
#else
#include "engine/SequencerRoute.h"
#endif
#include "filter/VGlobalCoeffs.h"

namespace {

// A host that gives no time information.
audioMasterCallback quietHost() {
  vhost::HostConfig quiet;
  quiet.timeInfoAvailable = false;
  vhost::resetStubHost(quiet);
  return vhost::stubHostCallback;
}

// An editor that records what reaches it.
class RecordingGUI : public LFOGUI {
 public:
  explicit RecordingGUI(void* effect) : LFOGUI(effect) {}
  void setParameter(int index, float value) override {
    calls.emplace_back(index, value);
    LFOGUI::setParameter(index, value);
  }
  int count(int index) const {
    int n = 0;
    for (auto& c : calls) n += c.first == index;
    return n;
  }
  std::vector<std::pair<int, float>> calls;
};

struct Object {
  Object() : fx(new VortrelDSPEdit(quietHost())) {}
  ~Object() { delete fx; }
  // Swaps the bare editor for a recording one.
  RecordingGUI* record() {
    delete LFOGUI::of(fx);
    return new RecordingGUI(fx);
  }
  // A host changes the rate while the plug-in is suspended, then resumes it.
  void rate(float r) {
    fx->suspend();
    fx->setSampleRate(r);
    fx->resume();
  }
  VortrelDSPEdit* fx;
};

TEST(PluginObject, TablesFollowTheHostRateAndTheFloorHoldsOnlyForTheFilter) {
  struct Case {
    float host, engine;
  } cases[] = {{44100, 44100}, {96000, 96000}, {48000, 48000}, {32000, 44100}, {22050, 44100}, {44000, 44000}};
  Object o;
  for (auto c : cases) {
    SCOPED_TRACE(c.host);
    o.rate(c.host);
    EXPECT_EQ(o.fx->clock.hostRate, c.host);
    EXPECT_EQ(o.fx->audio.engineRate, c.engine);
    EXPECT_EQ(o.fx->audio.coeffs->sampleRate, c.engine);
    EXPECT_EQ(o.fx->texts.cutoffTable.load()->sampleRate, c.engine);
  }
}

TEST(PluginObject, ConstructionBuildsTheFirstTableAtTheRateOfThatMoment) {
  // Before any host rate arrives the object runs at 44100.
  Object o;
  EXPECT_EQ(o.fx->audio.coeffs->sampleRate, 44100.0f);
  EXPECT_EQ(o.fx->clock.hostRate, 44100.0f);
  // Same rate: the same shared table (its rows stay as they are).
  const float row = o.fx->audio.coeffs->halfW[12608];
  o.rate(44100);
  EXPECT_EQ(o.fx->audio.coeffs->halfW[12608], row);
  // 96 kHz: row 12608 (440 Hz) now holds 440/96000.
  o.rate(96000);
  EXPECT_NEAR(o.fx->audio.coeffs->halfW[12608], 440.0 / 96000.0, 1e-6);
}

TEST(PluginObject, OneTablePerRateServesFiltersAndTextsAndTheOldOneOutlivesASwap) {
  Object o;
  const VGlobalCoeffs* first = o.fx->audio.coeffs.get();
  auto usersAre = [&](const VGlobalCoeffs* t) {
    EXPECT_EQ(o.fx->texts.cutoffTable.load(), t);
    EXPECT_EQ(o.fx->audio.filterL->coeffs, t);
    EXPECT_EQ(o.fx->audio.filterR->coeffs, t);
    EXPECT_EQ(o.fx->texts.typeNamer->coeffs, t);
  };
  usersAre(first);
  // Resumes at the same rate build nothing and keep the table.
  const long builds = VGlobalCoeffs::sharedBuilds();
  o.fx->resume();
  o.rate(44100);
  usersAre(first);
  EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), builds);
  // A new rate: a new table for everyone; the old one is kept for a text still being formed.
  // The process keeps tables no one holds for later requests, so the rate is one no earlier
  // test (nor an earlier run of this one) has asked for.
  static float unheardRate = 96000.5f;
  const float newRate = unheardRate++;
  o.rate(newRate);
  const VGlobalCoeffs* second = o.fx->audio.coeffs.get();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->sampleRate, newRate);
  usersAre(second);
  EXPECT_EQ(o.fx->texts.retiredCutoffTable(), first);
  EXPECT_EQ(o.fx->texts.retiredCutoffTable()->sampleRate, 44100.0f);
  EXPECT_EQ(VGlobalCoeffs::sharedBuilds(), builds + 1);
  o.rate(48000);
  EXPECT_EQ(o.fx->texts.retiredCutoffTable(), second);
}

TEST(PluginObject, CutoffTextWhileRateChangesSwapTheTextTable) {
  Object o;
  o.fx->setParameter(66, 3.0f / 92.0f);  // a table-driven type
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread reader([&] {
    char text[64];
    while (!stop) {
      o.fx->getParameterDisplay(12, text);
      if (std::strcmp(text, "  330") != 0) wrong++;
    }
  });
  // The row's frequency is the same at every rate below its Nyquist limit.
  const float rates[] = {44100, 96000, 48000, 88200};
  for (int i = 0; i < 40; i++) o.rate(rates[i % 4]);
  stop = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(PluginObject, EveryParameterChangeIsEchoedToTheEditor) {
  Object o;
  RecordingGUI* gui = o.record();
  o.fx->setParameter(12, 0.25f);
  ASSERT_FALSE(gui->calls.empty());
  EXPECT_EQ(gui->calls.back(), std::make_pair(12, 0.25f));
  // Parameter 66 notifies 72 (through the echo) before its own echo arrives.
  gui->calls.clear();
  o.fx->setParameter(66, 0.5f);
  ASSERT_EQ(gui->calls.size(), 2u);
  EXPECT_EQ(gui->calls[0], std::make_pair(72, 1.0f));
  EXPECT_EQ(gui->calls[1], std::make_pair(66, 0.5f));
  // Parameters 0-11 notify 84.
  gui->calls.clear();
  o.fx->setParameter(1, 0.3f);
  EXPECT_EQ(gui->count(84), 1);
  // 9 re-applies the rate through the virtual setParameter.
  gui->calls.clear();
  o.fx->setParameter(9, 0.0f);
  EXPECT_EQ(gui->count(0), 1);
  // A NaN reaches neither side.
  gui->calls.clear();
  o.fx->setParameter(12, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(gui->calls.empty());
  EXPECT_EQ(o.fx->audio.cutoff, 0.25f);
}

TEST(PluginObject, WarpOfTheShownGraphGoesThroughCommand92) {
  Object o;
  RecordingGUI* gui = o.record();
  o.fx->setParameter(78, 2 * 0.09090909f);
  ASSERT_EQ(o.fx->graphs.shown, 2);
  gui->calls.clear();
  o.fx->setParameter(28, 1.7f);
  EXPECT_FLOAT_EQ(o.fx->lfo.warp[2], 1.0f);  // clamped
  EXPECT_EQ(o.fx->clock.speedMult[2], 16.0);
  EXPECT_EQ(gui->count(92), 1);
  // Another graph: the host's value held to 0..1.
  o.fx->setParameter(29, 1.7f);
  EXPECT_FLOAT_EQ(o.fx->lfo.warp[3], 1.0f);
  EXPECT_EQ(o.fx->clock.speedMult[3], 16.0);
  o.fx->setParameter(29, -0.5f);
  EXPECT_EQ(o.fx->clock.speedMult[3], 1.0 / 16);
  o.fx->setParameter(29, 0.5f);
  EXPECT_EQ(o.fx->clock.speedMult[3], 1.0);
}

TEST(PluginObject, ShowingTheShownGraphAgainSendsNothing) {
  Object o;
  RecordingGUI* gui = o.record();
  o.fx->setParameter(78, 0.0f);
  EXPECT_EQ(gui->count(85), 0);
  o.fx->setParameter(78, 5 * 0.09090909f);
  EXPECT_EQ(o.fx->graphs.shown, 5);
  EXPECT_EQ(gui->count(85), 1);
  EXPECT_NEAR(o.fx->getParameter(78), 5 * 0.09090909f, 1e-6);
}

TEST(PluginObject, LaneSteppingIsHeldToTheGraphsAndEchoesTheLane) {
  Object o;
  RecordingGUI* gui = o.record();
  o.fx->setParameter(93, -1.0f);
  EXPECT_EQ(o.fx->lanes.graph[kLaneCut], 0);
  EXPECT_EQ(gui->count(21), 1);
  o.fx->setParameter(95, 5.0f);
  EXPECT_EQ(o.fx->lanes.graph[kLaneVol], 5);
  o.fx->setParameter(95, 100.0f);
  EXPECT_EQ(o.fx->lanes.graph[kLaneVol], 11);
  o.fx->setParameter(97, 3.0e9f);
  EXPECT_GE(o.fx->lanes.graph[kLaneVar], 0);
  EXPECT_LE(o.fx->lanes.graph[kLaneVar], 11);
  // Lane parameters 21-25 themselves.
  o.fx->setParameter(22, 5.0f);
  EXPECT_EQ(o.fx->lanes.graph[kLaneRes], 11);
  o.fx->setParameter(22, -5.0f);
  EXPECT_EQ(o.fx->lanes.graph[kLaneRes], 0);
}

TEST(PluginObject, CommandsWithValueTexts) {
  Object o;
  char text[64];
  struct Case {
    int index;
    float value;
    const char* text;
    // clang-format off
  } cases[] = {
      {73, 1.0f, "ON "}, {73, 0.0f, "OFF"},  {78, 1.0f, "12"},   {79, 0.0f, " 2"},    {79, 1.0f, "16"},
      {79, 0.45f, " 8"}, {80, 0.0f, " off "}, {80, 0.578125f, "   74"}, {80, 1.0f, " off "},
      // The controller number is the byte int(v * 128 + 0.5): 320 keeps 64, -63 keeps 193.
      {80, 2.5f, "   64"}, {80, -0.5f, " off "},
  };
  // clang-format on
  for (auto c : cases) {
    o.fx->setParameter(c.index, c.value);
    std::strcpy(text, "unchanged");
    o.fx->getParameterDisplay(c.index, text);
    EXPECT_STREQ(text, c.text) << c.index << " " << c.value;
  }
  o.fx->setParameter(80, 2.5f);
  EXPECT_EQ(o.fx->getParameter(80), 0.5f);
  // 71 then 109: the editor's way of naming a filter type.
  o.fx->setParameter(71, 46.0f / 92.0f);
  o.fx->getParameterDisplay(109, text);
  EXPECT_STREQ(text, "Cmb H6+");
  o.fx->getParameterDisplay(72, text);
  EXPECT_STREQ(text, "-");  // label of the variable parameter of SVF LP
  // Indices without a text leave the buffer alone.
  std::strcpy(text, "unchanged");
  o.fx->getParameterDisplay(75, text);
  EXPECT_STREQ(text, "unchanged");
  o.fx->getParameterName(74, text);
  EXPECT_STREQ(text, "unchanged");
  o.fx->getParameterName(73, text);
  EXPECT_STREQ(text, "In>Cutoff");
}

TEST(PluginObject, SwitchCommandsAndLatches) {
  Object o;
  o.fx->setParameter(100, 1.0f);
  EXPECT_EQ(o.fx->getParameter(100), 1.0f);
  o.fx->setParameter(103, 0.7f);
  EXPECT_EQ(o.fx->exchange.latchMode, 1);
  EXPECT_EQ(o.fx->getParameter(103), 1.0f);
  o.fx->setParameter(104, 0.7f);
  EXPECT_EQ(o.fx->exchange.latchMode, 2);
  EXPECT_EQ(o.fx->getParameter(103), 0.0f);
  o.fx->setParameter(69, 0.3f);  // the crossover leaves the latch alone
  EXPECT_EQ(o.fx->exchange.latchMode, 2);
  o.fx->setParameter(74, 0.0f);
  EXPECT_EQ(o.fx->clock.anchor, 0);
  o.fx->setParameter(69, 3.0f);
  EXPECT_EQ(o.fx->getParameter(69), 1.0f);
}

TEST(PluginObject, GraphZeroPointsBeforeAndAfterTheFirstBlock) {
  Object o;
  // Before the first block: not taken; the graph is answered as it is.
  o.fx->setParameter(45, 0.3f);
  EXPECT_FLOAT_EQ(o.fx->getParameter(45), 0.0f);
  EXPECT_EQ(o.fx->graphs.level[0][1], 1.0);
  EXPECT_EQ(o.fx->graphs.renderRequest0.load(), 0);
  o.fx->processBufferSetup();  // what the first block does first
  // Position of point 0 is ignored; level 0 also moves the end point.
  o.fx->setParameter(43, 0.5f);
  EXPECT_EQ(o.fx->graphs.pos[0][0], 0.0);
  o.fx->setParameter(42, 0.25f);
  EXPECT_DOUBLE_EQ(o.fx->graphs.level[0][0], 0.75);
  EXPECT_DOUBLE_EQ(o.fx->graphs.level[0][2], 0.75);
  EXPECT_EQ(o.fx->graphs.renderRequest0.load(), 1);
  // On the two-point graph: 48 is the end point's level (and point 0's), 49 and 50 ignored.
  o.fx->setParameter(48, 0.5f);
  EXPECT_DOUBLE_EQ(o.fx->graphs.level[0][0], 0.5);
  o.fx->setParameter(49, 0.1f);
  EXPECT_EQ(o.fx->graphs.pos[0][2], 65536.0);
  // Point 1's position is held between its neighbours.
  o.fx->setParameter(46, 2.0f);
  EXPECT_EQ(o.fx->graphs.pos[0][1], 65536.0);
  o.fx->setParameter(46, -1.0f);
  EXPECT_EQ(o.fx->graphs.pos[0][1], 0.0);
  // A count the store cannot hold (a bad file) does not move writes outside it.
  o.fx->graphs.count[0] = -3;
  o.fx->setParameter(42, 0.9f);
  o.fx->graphs.count[0] = kMaxEnvPoints;
  o.fx->setParameter(42, 0.9f);
  o.fx->graphs.count[0] = 2;
}

// The object's own setParameter sees every index the editor may send, not only 0-69.
TEST(PluginObject, HostileIndicesAndValuesOnTheObjectItself) {
  Object o;
  o.fx->suspend();                // writers that pause the audio thread do not wait
  o.fx->clock.lastTempo = 120.0;  // a MIDI-file render of 64 beats at a real tempo
  std::strcpy(LFOGUI::of(o.fx)->pathBuffer, "/nonexistent/vortrel/none");
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 1.0f, -1.0f, 2.0f, nan, inf, -inf, 1000.0f, -3.0e9f};
  for (int index = -5; index <= 200; index++) {
    if (index == 108) continue;  // exercised once below: each render takes a while
    for (float v : values) {
      o.fx->setParameter(index, v);
      ASSERT_GE(o.fx->graphs.shown, 0) << index << "=" << v;
      ASSERT_LE(o.fx->graphs.shown, 11) << index << "=" << v;
      for (int l = 0; l < kNumLanes; l++) {
        ASSERT_GE(o.fx->lanes.graph[l], 0) << index << "=" << v;
        ASSERT_LE(o.fx->lanes.graph[l], 11) << index << "=" << v;
      }
      for (int g = 0; g < kNumEnvs; g++) ASSERT_TRUE(std::isfinite(o.fx->clock.speedMult[g])) << index << "=" << v;
      for (int i = -5; i <= 200; i++) ASSERT_TRUE(std::isfinite(o.fx->getParameter(i))) << index << "=" << v;
    }
  }
  std::strcpy(o.fx->exchange.handoverPath, "/nonexistent/vortrel/none.mid");
  for (float v : {nan, inf, -3.0e9f}) o.fx->setParameter(108, v);
  char text[256];
  for (int i = -5; i <= 200; i++) {
    std::memset(text, 0x55, sizeof(text));
    text[0] = 0;
    o.fx->getParameterDisplay(i, text);
    ASSERT_LT(strnlen(text, sizeof(text)), size_t(LfoDSP::kTextBound)) << i;
    for (size_t k = LfoDSP::kTextBound; k < sizeof(text); k++) ASSERT_EQ((unsigned char)text[k], 0x55) << i;
    o.fx->getParameterName(i, text);
    o.fx->getParameterLabel(i, text);
    o.fx->convertParameterValueToString(i, inf, text);
    o.fx->convertParameterValueToString(i, -3.0e9f, text);
    ASSERT_LT(strnlen(text, sizeof(text)), size_t(LfoDSP::kTextBound)) << i;
  }
}

TEST(PluginObject, SmoothIsHeldToItsRange) {
  Object o;
  o.fx->setParameter(16, 2.0f);
  EXPECT_EQ(o.fx->getParameter(16), 1.0f);
  o.fx->setParameter(16, -4.0f);
  EXPECT_EQ(o.fx->getParameter(16), 0.0f);
}

TEST(PluginObject, SmallOperations) {
  const struct {
    void (*format)(long, char*);
    long n;
    const char* text;
  } texts[] = {
      {LfoDSP::Int2string, 42, "   42"},           {LfoDSP::Int2string, 999999, "99999"},
      {LfoDSP::Int2string, 1000000, "Huge!"},      {LfoDSP::Int2string, -123456, "-1234"},
      {LfoDSP::mylong2string, 1234, "   1234"},    {LfoDSP::mylong2string, 99999999, "99999999"},
      {LfoDSP::mylong2string, 100000000, "Huge!"},
  };
  for (const auto& c : texts) {
    char text[32];
    c.format(c.n, text);
    EXPECT_STREQ(text, c.text) << c.n;
  }
  const struct {
    float a, b, larger, smaller;
  } pairs[] = {{0.25f, 0.75f, 0.75f, 0.25f}, {-1.0f, -2.0f, -1.0f, -2.0f}, {3.0f, 3.0f, 3.0f, 3.0f}};
  for (const auto& c : pairs) {
    EXPECT_EQ(LfoDSP::Ohmax(c.a, c.b), c.larger) << c.a << ", " << c.b;
    EXPECT_EQ(LfoDSP::Ohmin(c.a, c.b), c.smaller) << c.a << ", " << c.b;
  }
}

TEST(PluginObject, ConstructedState) {
  Object o;
  LfoDSP* d = o.fx;
  EXPECT_EQ(d->pause.request.load(), -1);
  EXPECT_EQ(d->io.numInputs, 2);
  EXPECT_EQ(d->io.secondOutput, 1);
  EXPECT_EQ(d->exchange.browserPos[0], -1);
  EXPECT_EQ(d->exchange.browserPos[3], -1);
  char name[32];
  d->getProgramName(name);
  EXPECT_STREQ(name, " ");
  EXPECT_EQ(d->lfo.reservedA, 3);
  EXPECT_EQ(d->lfo.reservedB, 3);
  EXPECT_EQ(d->lfo.gateOpen, 1);
  EXPECT_EQ(d->clock.anchor, 1);
  EXPECT_EQ(d->midiOut.lastOutFrame, -1);
  EXPECT_EQ(d->midiOut.queueLast, -1);
  EXPECT_FLOAT_EQ(d->audio.panGainL, 1.0003273f);
  EXPECT_EQ(d->config.ccSpacing, 64);
  EXPECT_EQ(d->config.timerPeriodMs, 30);
  EXPECT_EQ(d->config.windowWidth, 708);
  EXPECT_TRUE(d->audio.filterL && d->audio.filterR && d->texts.typeNamer);
  ASSERT_TRUE(LFOGUI::of(d));
  EXPECT_EQ(LFOGUI::of(d)->windowWidth, 708.0);
  EXPECT_EQ(LFOGUI::of(d)->windowHeight, 343.0);
  EXPECT_EQ(sizeof(LFOGUI::of(d)->pathBuffer), size_t(PATH_MAX));  // any path the system opens
#if VORTREL_MIDI_EFFECT
  EXPECT_NE(dynamic_cast<vortrel::mfx::HostRoute*>(d->midiOut.route.get()), nullptr);
#else
  EXPECT_NE(dynamic_cast<SequencerRoute*>(d->midiOut.route.get()), nullptr);  // even when no sequencer answers
#endif
}

// Open file descriptors of this process.
int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n++;
  return n;
}

// Lines of the sequencer's client list that name our client; -1 without a sequencer.
int sequencerClientsNamed(const char* name) {
  std::ifstream list("/proc/asound/seq/clients");
  if (!list) return -1;
  int n = 0;
  for (std::string line; std::getline(list, line);) n += line.find(name) != std::string::npos;
  return n;
}

TEST(PluginObject, ManyObjectsComeAndGoWithoutKeepingAnything) {
  // Each object opens its sequencer client and port (Vortrel, where a sequencer answers) and
  // must release them with everything else it holds open.
  const int before = openDescriptors();
  for (int i = 0; i < 20; i++) {
    Object o;
    o.fx->setParameter(kParamRate, 0.3f);
  }
  EXPECT_EQ(openDescriptors(), before);
  const int clients = sequencerClientsNamed("LFOMIDIout");
  if (clients >= 0) {
    EXPECT_EQ(clients, 0);
  }
}

}  // namespace

namespace {

TEST(PluginObject, DriveTextOfThisBuild) {
  Object o;
  char text[32];
  o.fx->texts.typeNamer->getParamInInfo(0, -1.0f, text);
#if VORTREL_MIDI_EFFECT
  EXPECT_STREQ(text, "-oo");
#else
  EXPECT_STREQ(text, "\xE2\x88\x9E");                                         // the infinity sign
#endif
}

}  // namespace
