// The MIDI-file export at any host rate: the files at the rates hosts use are the ones recorded
// (their bytes' hashes), and above twice 768 kHz the render steps as at that rate, so the file
// still spans its 64 beats and is that rate's file byte for byte, the LFO free running or synced.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fast_voice_lane.h"
#include "tests/engine/scratch_dir.h"
#include "tests/filter/deadline_child.h"

namespace {

using audiotest::Engine;

enum class Lfo { Synced, Free, Unanchored };

struct Export {
  double hostRate;
  double tempo;
  Lfo lfo;
  float rate;  // the Rate parameter
  bool changesOnly = false;
};

// The file an export of the full range writes with the plug-in set up as c says, the LFO from
// its start.
std::string exportFile(const Export& c) {
  Engine e;
  audiotest::startAt(e, (float)c.hostRate);
  AEffect* a = e.aeffect();
  // Suspended, the export's pause is granted at once.
  a->dispatcher(a, effMainsChanged, 0, 0, nullptr, 0.0f);
  LfoDSP& d = *e.dsp;
  d.clock.lastTempo = c.tempo;
  a->setParameter(a, kParamRate, c.rate);
  a->setParameter(a, kParamBpmSync, c.lfo == Lfo::Free ? 0.0f : 1.0f);
  if (c.lfo == Lfo::Unanchored) d.setParameter(kCmdAnchor, 0.0f);
  d.config.midiFileChangesOnly = c.changesOnly;
  d.midiOut.ccNumber = 74;
  ScratchDir dir;
  const std::string path = dir.file("temp.mid");
  std::snprintf(d.exchange.handoverPath, sizeof d.exchange.handoverPath, "%s", path.c_str());
  if (!d.saveMIDIFile(1)) return {};
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

const char* name(Lfo l) { return l == Lfo::Synced ? "synced" : l == Lfo::Free ? "free" : "unanchored"; }

TEST(MidiFileAtAnyRate, FilesAtTheRatesHostsUseAreTheRecordedOnes) {
  struct Recorded {
    Export c;
    uint64_t hash;
  };
  // clang-format off
  const Recorded table[] = {
      {{44100, 120, Lfo::Synced, 0.5f}, 0x3e9d89d540ac1dd7ull},
      {{48000, 120, Lfo::Synced, 0.5f}, 0x639dafccb9aa64a3ull},
      {{88200, 120, Lfo::Synced, 0.5f}, 0x51ba52db9686adb5ull},
      {{96000, 120, Lfo::Synced, 0.5f}, 0x639dafccb9aa64a3ull},
      {{176400, 120, Lfo::Synced, 0.5f}, 0x612fd2348cc6ae5cull},
      {{192000, 120, Lfo::Synced, 0.5f}, 0x639dafccb9aa64a3ull},
      {{352800, 120, Lfo::Synced, 0.5f}, 0x23e16017026e33fbull},
      {{384000, 120, Lfo::Synced, 0.5f}, 0x639dafccb9aa64a3ull},
      {{705600, 120, Lfo::Synced, 0.5f}, 0x639dafccb9aa64a3ull},
      {{768000, 120, Lfo::Synced, 0.5f}, 0x639dafccb9aa64a3ull},
      {{44100, 97.5, Lfo::Free, 0.8f}, 0xf561130cca4ce0a5ull},
      {{96000, 97.5, Lfo::Free, 0.8f}, 0x9fb265ae94b5a0cfull},
      {{768000, 97.5, Lfo::Free, 0.8f}, 0xde3b86a76865ff2bull},
      {{48000, 140, Lfo::Unanchored, 0.6f}, 0xde86a7c9939b09b5ull},
      {{768000, 140, Lfo::Unanchored, 0.6f}, 0x4552499a12e483d7ull},
      {{192000, 83, Lfo::Free, 0.3f, true}, 0xde7f12e3c1d6cbd2ull},
      {{768000, 200, Lfo::Synced, 0.9f, true}, 0xddd8d2692d38dd8aull},
  };
  // clang-format on
  for (const Recorded& r : table) {
    const std::string file = exportFile(r.c);
    EXPECT_EQ(fnv1a(file), r.hash) << std::hex << "0x" << fnv1a(file) << std::dec << ": " << r.c.hostRate << " Hz, "
                                   << r.c.tempo << " BPM, " << name(r.c.lfo) << ", Rate " << r.c.rate
                                   << (r.c.changesOnly ? ", changes only" : "");
  }
}

TEST(MidiFileAtAnyRate, PastTwice768kHzTheFileIsThatRatesAndSpansItsBeats) {
  constexpr double kFinest = 1536000.0;
  for (Lfo lfo : {Lfo::Synced, Lfo::Free, Lfo::Unanchored}) {
    SCOPED_TRACE(name(lfo));
    const std::string atFinest = exportFile({kFinest, 480, lfo, 0.8f});
    // At 480 BPM that rate's render is one event a tick over the 64 beats: 30720 events of 3
    // bytes after a one-byte delta, between the name and the end of the track.
    EXPECT_EQ(atFinest.size(), 33u + 30720u * 4u + 4u);
    for (double hostRate : {kFinest * 1.01, 6.7e7, (double)FLT_MAX}) {
      SCOPED_TRACE(hostRate);
      // Stepping at the host's rate, the render ran up to 2^31 - 1 samples.
      const deadline::Outcome o = deadline::inChild([&] { return exportFile({hostRate, 480, lfo, 0.8f}); });
      ASSERT_TRUE(o.returned) << o.failure;
      EXPECT_EQ(o.result.size(), atFinest.size());
      EXPECT_TRUE(o.result == atFinest);
    }
  }
}

}  // namespace
