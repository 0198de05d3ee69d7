// What the built plug-in tells its host, loaded by the test host with its editor open on a private
// X server. A state, a program or audio with MIDI that the host gives it changes the plug-in but
// tells the host nothing: the host asked for them, also while the window acts, and showing
// another graph in the window tells the host nothing either. A preset loaded in the window tells
// the host once that the state changed (audioMasterUpdateDisplay) and the new value of every
// parameter it changed.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros clash with names above, so they come last.
#include "tests/plugin/editor_host_fixture.h"

namespace {

class HostTold : public EditorHostTest {
 protected:
  // A state that differs from the opening one in many parameters and in graph 1.
  std::vector<uint8_t> changedState() {
    return stateWith(
        {{0, 0.3f}, {9, 0.0f}, {12, 0.7f}, {14, 1.0f}, {16, 0.4f}, {45, 0.75f}, {46, 0.3f}, {47, 0.2f}, {66, 0.5f}});
  }
  int callsOf(VstInt32 opcode) { return plugin->callCount(opcode); }
};

}  // namespace

TEST_P(HostTold, HostLoadsAndAudioTellTheHostNothing) {
  const std::vector<uint8_t> state = changedState();
  ASSERT_FALSE(state.empty());
  openEditor(1);
  if (!display) return;
  idle(10);
  plugin->clearRecords();

  plugin->setChunk(state);
  idle(10);
  EXPECT_FLOAT_EQ(plugin->getParameter(12), 0.7f) << "the state was not taken";
  plugin->setProgram(0);
  idle(10);
  // Audio with notes and controllers (the cutoff's and the rate's) on an audio thread while the
  // window idles.
  std::atomic<bool> done{false};
  std::thread audio([&] {
    vhost::AudioBuffers b(2, 2, 256);
    for (int block = 0; block < 40; ++block) {
      std::vector<VstMidiEvent> events{vhost::midiEvent(0, 0x90, uint8_t(48 + block % 12), 100),
                                       vhost::midiEvent(8, 0xB0, 59, uint8_t(block * 3)),
                                       vhost::midiEvent(9, 0xB0, 60, uint8_t(127 - block * 3)),
                                       vhost::midiEvent(200, 0x80, uint8_t(48 + block % 12), 0)};
      plugin->process(b, events);
    }
    done = true;
  });
  while (!done) idle(1);
  audio.join();
  idle(20);

  EXPECT_EQ(callsOf(audioMasterUpdateDisplay), 0);
  EXPECT_EQ(callsOf(audioMasterAutomate), 0);
  EXPECT_EQ(callsOf(audioMasterBeginEdit), 0);
  EXPECT_EQ(callsOf(audioMasterEndEdit), 0);
}

// Clicks on "3" and "1" of the graph selector while the host automates graph 1's closing point
// (tied to point 0's level) and plays notes that pick the lanes' graphs on its audio thread, and
// loads states on a worker thread: each click is a window action that changes nothing the host
// keeps, so the host hears nothing, neither what the others wrote nor that the state changed.
TEST_P(HostTold, ShowingAGraphTellsNothingOfWhatOthersWriteMeanwhile) {
  const std::vector<uint8_t> stateA = changedState(), stateB = stateWith({{12, 0.2f}, {15, 0.6f}, {23, 0.5f}});
  ASSERT_FALSE(stateA.empty());
  ASSERT_FALSE(stateB.empty());
  openEditor(1);
  if (!display) return;
  idle(10);
  plugin->clearRecords();

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    vhost::AudioBuffers b(2, 2, 64);
    for (int n = 0; !stop; ++n) {
      plugin->setParameter(48, n % 2 ? 0.8f : 0.3f);
      const uint8_t note = uint8_t(n % 2 ? 26 : 40);  // the volume lane's graph 3, the pan lane's graph 5
      plugin->process(b, {vhost::midiEvent(0, 0x90, note, 100), vhost::midiEvent(32, 0x80, note, 0)});
      ++blocks;
    }
  });
  std::thread worker([&] {
    for (int n = 0; !stop; ++n) {
      plugin->setChunk(n % 2 ? stateA : stateB);
      std::this_thread::yield();
    }
  });
  // The selector's segments at the opening size: twelve of 19 pixels from x = 143.
  auto clickGraph = [&](int g) {
    moveTo(143 + 19 * g + 9, 17);
    button(true);
    button(false);
    pauseBeforeTheNextPress();
  };
  while (blocks < 4) idle(1);
  for (int click = 0; click < 12; ++click) clickGraph(click % 2 ? 0 : 2);
  idle(20);
  stop = true;
  audio.join();
  worker.join();
  // The clicks reach the selector: one more shows graph 3 (byte 18797 of the saved state).
  clickGraph(2);
  idle(20);
  const std::vector<uint8_t> saved = plugin->getChunk();
  ASSERT_GT(saved.size(), 18797u);
  EXPECT_EQ(saved[18797], 2);

  EXPECT_EQ(callsOf(audioMasterAutomate), 0);
  EXPECT_EQ(callsOf(audioMasterBeginEdit), 0);
  EXPECT_EQ(callsOf(audioMasterEndEdit), 0);
  EXPECT_EQ(callsOf(audioMasterUpdateDisplay), 0);
}

// The next-preset button loads the only preset of the folder.
TEST_P(HostTold, APresetLoadedInTheWindowTellsTheHost) {
  const std::vector<uint8_t> state = changedState();
  ASSERT_FALSE(state.empty());
  std::filesystem::create_directories(presetsFolder());
  writeProgramFile(presetsFolder() + "Changed.fxp", state);
  openEditor(1);
  if (!display) return;
  idle(10);
  std::vector<float> held;  // what the host reads once it has loaded the plug-in
  for (int i = 0; i < 70; ++i) held.push_back(plugin->getParameter(i));
  plugin->clearRecords();

  moveTo(692, 12);
  button(true);
  button(false);
  EXPECT_TRUE(idleUntil([&] { return callsOf(audioMasterUpdateDisplay) > 0; }));
  idle(20);  // and no second one

  EXPECT_FLOAT_EQ(plugin->getParameter(12), 0.7f) << "the preset was not loaded";
  EXPECT_EQ(callsOf(audioMasterUpdateDisplay), 1);
  for (const vhost::Automation& a : plugin->automation()) held[size_t(a.index)] = a.value;
  for (int i = 0; i < 70; ++i) EXPECT_EQ(held[size_t(i)], plugin->getParameter(i)) << plugin->parameterName(i);
}

INSTANTIATE_FOR_BOTH_BUNDLES(HostTold);
