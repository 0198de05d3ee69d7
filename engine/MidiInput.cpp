// MIDI input: processEvents queues notes and acts on controllers; the audio block plays the
// queued notes at their frames through ProcessWaitingNote.
#include <algorithm>

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/VortrelDSP.h"

namespace {

// Marks a note-off that arrived with a frame beyond its block; it is played at the block's
// last frame, after every note that belongs there.
constexpr int32_t kLateNoteOrder = 0x40000000;

// Controllers the engine acts on, on any channel.
constexpr int kCcFilterType = 56;
constexpr int kCcFilterTypeUp = 57;
constexpr int kCcFilterTypeDown = 58;
constexpr int kCcCutoff = 59;
constexpr int kCcRate = 60;
constexpr int kCcAllNotesOff = 123;

}  // namespace

VstInt32 LfoDSP::processEvents(VstEvents* events) {
  if (!events) return 1;
  // Tells the MIDI-file export that thru may be appending; it waits for this to clear.
  pause.midiThruBusy.store(1, std::memory_order_seq_cst);
  MidiRoute* route = midiOut.route.get();
  const VstInt32 count = events->numEvents;
  VstEvent* const* list = events->events;
  for (VstInt32 i = 0; i < count; ++i) {
    VstEvent* e = list[i];
    if (!e || e->type != kVstMidiType) continue;
    const VstMidiEvent& ev = *reinterpret_cast<const VstMidiEvent*>(e);
    // A route that cannot take the event ends the list: nothing later is passed or handled.
    if (route && !route->passThru(*this, ev)) break;
    const int status = static_cast<uint8_t>(ev.midiData[0]);
    const int data1 = ev.midiData[1] & 0x7F;
    const int data2 = ev.midiData[2] & 0x7F;

    if (status >= 0x80 && status <= 0x9F) {
      midiIn.queueNote(ev.deltaFrames, status, data1, data2);
    } else if (status >= 0xB0 && status <= 0xBF) {
      const float v = float(data2) / 127.0f;
      switch (data1) {
        case kCcFilterType: setParameter(kParamFilterType, v); break;
        case kCcFilterTypeUp:
        case kCcFilterTypeDown:
          if (data2 >= 1) {
            int t = int(vortrel::truncL(audio.filterType * 92.0f + 0.5f)) + (data1 == kCcFilterTypeUp ? 1 : -1);
            t = std::clamp(t, 0, 92);
            setParameter(kParamFilterType, float(t) / 92.0f);
          }
          break;
        case kCcCutoff: setParameter(kParamCutoff, v); break;
        case kCcRate: setParameter(kParamRate, v); break;
        case kCcAllNotesOff:
          if (data2 == 0) {
            midiIn.heldNotes = 0;
            if (midiIn.gateMode) lfo.gateOpen = 0;
          }
          break;
        default: break;
      }
    }
  }
  pause.midiThruBusy.store(0, std::memory_order_seq_cst);
  return 1;
}

void MidiInput::queueNote(int frame, int status, int note, int velocity) {
  // Bounded: the vector never grows here, so the audio thread never allocates.
  const size_t room = std::min<size_t>(waitingNotes.capacity(), kMaxWaitingNotes);
  if (waitingNotes.size() >= room) return;
  WaitingNote n;
  n.frame = frame < 0 ? 0 : frame;
  n.note = int16_t(note);
  n.velocity = int16_t(status >= 0x90 ? velocity : 0);  // note-on with velocity 0 is a note-off
  n.channel = int16_t((status + 1) & 0x0F);
  n.status = 0x90;
  n.order = int32_t(waitingNotes.size());
  waitingNotes.push_back(n);
  if (notesQueuedThisBlock < 255) ++notesQueuedThisBlock;
}

bool MidiInput::deltaTimeSortPredicate(const WaitingNote& a, const WaitingNote& b) {
  if (a.frame != b.frame) return a.frame < b.frame;
  if (a.status != b.status) return a.status > b.status;
  // Every note carries the same status: the host's order decides.
  return a.order < b.order;
}

void LfoDSP::prepareWaitingNotes(int frames) {
  if (midiIn.waitingNotes.empty()) return;
  if (frames <= 0) {
    // An empty block (some hosts send one to deliver events) has no frame to play its
    // note-offs at; they act now, or the gate would stay open. A note-off reads no frame.
    for (const WaitingNote& n : midiIn.waitingNotes)
      if (n.velocity == 0) ProcessWaitingNote(n.note, 0, 0, 0, false);
  } else {
    // A note-off beyond the block would never be played and leave the gate open.
    for (WaitingNote& n : midiIn.waitingNotes)
      if (n.velocity == 0 && n.frame >= frames) {
        n.frame = frames - 1;
        n.order |= kLateNoteOrder;
      }
  }
  // A strict order over distinct arrival indices: std::sort keeps the host's order for
  // equal frames and, unlike std::stable_sort, never asks for a buffer.
  std::sort(midiIn.waitingNotes.begin(), midiIn.waitingNotes.end(), deltaTimeSortPredicate);
}

void LfoDSP::ProcessWaitingNote(int note, int /*second*/, int velocity, int frame, bool /*flag*/) {
  if (pause.midiExportRunning) return;
  if (config.notesNeedRetrigger && !midiIn.noteRetrig) return;

  if (velocity == 0) {
    int held = int(midiIn.heldNotes) - 1;
    if (held <= 0) {
      held = 0;
      if (midiIn.gateMode) lfo.gateOpen = 0;
    }
    midiIn.heldNotes = int8_t(held);
    return;
  }

  if (midiIn.noteToCutoff) {
    const long t = vortrel::truncL(audio.filterType * 92.0f + 0.5f);
    float x;
    if (t < 3)
      x = std::clamp(float(note) * 0.008928572f - 0.155f, 0.0f, 1.0f);
    else
      x = float(note) * 0.0078125f;
    setParameter(kParamCutoff, x);
  }
  if (midiIn.velToPW) setParameter(kParamPwm, float(velocity) * 0.007874016f);

  if (!midiIn.velToPW && !midiIn.noteToCutoff && (!midiIn.noteRetrig || config.notesOnlyChooseGraphs) && note <= 59) {
    setParameter(laneGraphParam(note / 12), float(note % 12) * kGraphValueStep);
    if (config.notesOnlyChooseGraphs) return;
  }

  if (midiIn.noteRetrig) {
    const double hostPos = clock.timeInfo ? clock.timeInfo->ppqPos : 0.0;
    const double p = double(frame) * clock.beatsPerSample + hostPos;
    clock.trigPosLessOffset = p;
    clock.trigPos = p + double(clock.timingOffset) * clock.beatsPerSample;
    midiIn.envFinished = 0;
    if (midiIn.envMode) clock.envEnd = 0.25 / (double(getRateMultiplier()) / 256.0);
    clock.lfoBeatPos = 0.0;
    if (!clock.anchor || lfo.freeRunning) clock.freePhase = 0.0;
  }

  if (midiIn.noteToRate && note >= 48) setParameter(kParamRate, float(note - 48) * 0.012658228f);

  lfo.gateOpen = 1;
  // Saturates instead of wrapping into negative counts past 127 held notes.
  if (midiIn.heldNotes < 127) ++midiIn.heldNotes;
}
