// MIDI-file export: 64 beats of the cutoff modulation rendered offline, sample by sample,
// into controller events, written as a Standard MIDI File for the editor's drag.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "engine/SafeIndex.h"
#include "engine/StandardMidiFile.h"
#include "engine/WholeFile.h"
#include "engine/VortrelDSP.h"

namespace {

constexpr double kFallbackTempo = 120.0;
// Tempi below this (or not numbers) would make the render length meaningless or overflow.
constexpr double kLowestTempo = 1.0;
// 64 beats at 1 BPM and 384 kHz stay inside this; VST frames are 32-bit.
constexpr int64_t kMaxRenderSamples = 2147483647;
// The render steps at the host's rate up to twice 768 kHz and at that rate above it: ticks are
// far coarser than its samples, and a faster host would make the render longer for nothing.
constexpr double kFinestRenderRate = 1536000.0;
// Enough for one event per tick at any tempo; only a change-only export of a very wild
// graph at a very low tempo reaches it, and that export keeps its first events.
constexpr size_t kMaxExportEvents = size_t(1) << 20;

}  // namespace

bool LfoDSP::MyDataSortPredicate(const VstMidiEvent& a, const VstMidiEvent& b) { return a.deltaFrames < b.deltaFrames; }

bool LfoDSP::saveMIDIFile(int fullRange) {
  // A pause that could not be made safe leaves everything the audio thread uses alone.
  const bool safe = setAndWaitForSafety();
  // The file is written after the pause: a slow disk must not hold the audio thread silent.
  std::vector<uint8_t> bytes;
  char path[kPathBufferSize] = {};
  bool built = false;
  if (safe) {
    pause.midiExportRunning = 1;
    // The MIDI-effect thru may be appending to the queue in processEvents right now; once it
    // has seen the mark it appends nothing more, so wait for the call under way to end.
    while (pause.midiThruBusy.load()) std::this_thread::yield();
    const int savedSpacing = config.ccSpacing;
    config.ccSpacing = 0;

    double tempo = clock.lastTempo;
    if (tempo < 2.0 && clock.timeInfo) {
      tempo = clock.timeInfo->tempo;
      clock.lastTempo = tempo;
    }
    if (!std::isfinite(tempo) || tempo < kLowestTempo) tempo = kFallbackTempo;
    const double hostRate = clock.hostRate;
    const bool coarser = hostRate > kFinestRenderRate;
    const double samplesPerBeat = (coarser ? kFinestRenderRate : hostRate) * 60.0 / tempo;
    double wanted = 64.0 * samplesPerBeat;
    if (!(wanted >= 0.0)) wanted = 0.0;
    const int64_t N = wanted > double(kMaxRenderSamples) ? kMaxRenderSamples : int64_t(wanted);

    // The events go into a list of the export's own, never into the block's queue.
    std::vector<VstMidiEvent> exportEvents;
    std::vector<VstMidiEvent>* blockQueue = midiOut.queue;
    midiOut.queue = &exportEvents;
    midiOut.queueLast = -1;
    midiOut.lastOutFrame = -1;

    clock.beatsPerSample = 1.0 / std::max(samplesPerBeat, 1.0);
    clock.lfoBeatPos = 0.0;
    midiOut.lastCCValue = -1;

    float amount = 1.0f;
    if (!fullRange) {
      const float e = (lfo.amtCut - 0.5f) * 2.0f * lfo.lfoDepth;
      amount = 2.0f * e * e * e;
    }
    if (midiOut.ccNumber == 0) midiOut.ccNumber = 1;

    // Out of memory (a list of up to kMaxExportEvents, the file's bytes) writes no file and
    // still gives the queue, the spacing and the pause back.
    bool reading = false;  // between the graph store's beginRead and endRead
    try {
      if (N > 0) {
        const int64_t interval = int64_t(samplesPerBeat / 480.0 + 0.5);
        exportEvents.reserve(
            size_t(std::min<int64_t>(N / std::max<int64_t>(interval, 1) + 16, int64_t(kMaxExportEvents))));
        // The tables are read as the audio thread reads them; the settings as they stand now.
        graphs.beginRead();
        reading = true;
        LfoStepSettings settings = lfoStepSettings(graphs.blockTable);
        if (coarser) settings.freeIncrement = LfoClock::stepAt(clock.freeRateHz, kFinestRenderRate);
        const float c = std::min(audio.smooth + 0.1f, 0.99f);
        int64_t counter = interval + 1;
        const int lane = vortrel::graphIndex(lanes.graph[kLaneCut]);
        for (int64_t k = 0; k < N; ++k) {
          stepLfo(settings);
          const float target = (lfo.graphValue[lane] - 0.5f) * amount + audio.cutoff;
          audio.modCutoff = target;
          float s = (audio.smoothCut - target) * c + target;
          s = vortrel::clamp01(s, 0.5f);
          audio.smoothCut = s;
          const int v = int(s * 127.0f + 0.5f);
          ++counter;
          const bool emit = config.midiFileChangesOnly ? v != midiOut.lastCCValue : counter >= interval;
          if (emit && exportEvents.size() < kMaxExportEvents && sendMidiOutEvent(0xB0, midiOut.ccNumber, v, int(k))) {
            midiOut.lastCCValue = int8_t(v);
            counter = 0;
          }
          clock.lfoBeatPos += clock.beatsPerSample;
        }
        graphs.endRead();
        reading = false;
      }

      std::stable_sort(exportEvents.begin(), exportEvents.end(), MyDataSortPredicate);
      bytes = vortrel::buildControllerMidiFile(exportEvents.data(), exportEvents.size(), 480.0 / samplesPerBeat,
                                               midiOut.ccNumber);
      std::memcpy(path, exchange.handoverPath, sizeof path);
      path[sizeof path - 1] = '\0';
      built = true;
    } catch (const std::bad_alloc&) {
      if (reading) graphs.endRead();
      built = false;
    }

    config.ccSpacing = savedSpacing;
    midiOut.queue = blockQueue;
    if (midiOut.queue) midiOut.queue->clear();
    midiOut.queueLast = -1;
    midiOut.lastOutFrame = -1;
  }
  pause.midiExportRunning = 0;
  resume_DSP();
  const bool written = built && path[0] != '\0' && vortrel::writeWholeFile(path, bytes);
  exchange.midiFileWritten = written ? 1 : 0;
  return written;
}
