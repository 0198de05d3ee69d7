// MIDI input: processEvents queues notes and acts on controllers; the audio block plays the
// queued notes at their frames through ProcessWaitingNote.
#include <algorithm>

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/VortrelDSP.h"
#if VORTREL_MIDI_EFFECT
#include "midi_effect/MidiEffect.h"
#endif

namespace {

// Marks a note-off that arrived with a frame beyond its block; it is played at the block's
// last frame, after every note that belongs there.
constexpr int32_t kLateNoteOrder = 0x40000000;

}  // namespace

VstInt32 LfoDSP::processEvents(VstEvents* events) {
  if (!events) return 1;
#if VORTREL_MIDI_EFFECT
  // Tells the MIDI-file export that thru may be appending; it waits for this to clear.
  midiThruBusy.store(1, std::memory_order_seq_cst);
#endif
  const VstInt32 count = events->numEvents;
  VstEvent* const* list = events->events;
  for (VstInt32 i = 0; i < count; ++i) {
    VstEvent* e = list[i];
    if (!e || e->type != kVstMidiType) continue;
    const VstMidiEvent& ev = *reinterpret_cast<const VstMidiEvent*>(e);
#if VORTREL_MIDI_EFFECT
    // A full output queue ends the list: nothing later is passed or handled.
    if (!vortrel::mfx::passThru(*this, ev)) break;
#endif
    const int status = static_cast<uint8_t>(ev.midiData[0]);
    const int data1 = ev.midiData[1] & 0x7F;
    const int data2 = ev.midiData[2] & 0x7F;

    if (status >= 0x80 && status <= 0x9F) {
      // Bounded: the vector never grows here, so the audio thread never allocates.
      const size_t room = std::min<size_t>(waitingNotes.capacity(), kMaxWaitingNotes);
      if (waitingNotes.size() >= room) continue;
      WaitingNote n;
      n.frame = ev.deltaFrames < 0 ? 0 : ev.deltaFrames;
      n.note = int16_t(data1);
      n.velocity = int16_t(status >= 0x90 ? data2 : 0);  // note-on with velocity 0 is a note-off
      n.channel = int16_t((status + 1) & 0x0F);
      n.status = 0x90;
      n.order = int32_t(waitingNotes.size());
      waitingNotes.push_back(n);
      if (notesQueuedThisBlock < 255) ++notesQueuedThisBlock;
    } else if (status >= 0xB0 && status <= 0xBF) {
      const float v = float(data2) / 127.0f;
      switch (data1) {
        case 56: setParameter(kParamFilterType, v); break;
        case 57:
        case 58:
          if (data2 >= 1) {
            int t = int(vortrel::truncL(filType * 92.0f + 0.5f)) + (data1 == 57 ? 1 : -1);
            t = std::clamp(t, 0, 92);
            setParameter(kParamFilterType, float(t) / 92.0f);
          }
          break;
        case 59: setParameter(kParamCutoff, v); break;
        case 60: setParameter(kParamRate, v); break;
        case 123:
          if (data2 == 0) {
            heldNotes = 0;
            if (gateMode) lfo.gateOpen = 0;
          }
          break;
        default: break;
      }
    }
  }
#if VORTREL_MIDI_EFFECT
  midiThruBusy.store(0, std::memory_order_seq_cst);
#endif
  return 1;
}

bool LfoDSP::deltaTimeSortPredicate(const WaitingNote& a, const WaitingNote& b) {
  if (a.frame != b.frame) return a.frame < b.frame;
  if (a.status != b.status) return a.status > b.status;
  // Every note carries the same status: the host's order decides.
  return a.order < b.order;
}

void LfoDSP::prepareWaitingNotes(int frames) {
  if (waitingNotes.empty()) return;
  if (frames <= 0) {
    // An empty block (some hosts send one to deliver events) has no frame to play its
    // note-offs at; they act now, or the gate would stay open. A note-off reads no frame.
    for (const WaitingNote& n : waitingNotes)
      if (n.velocity == 0) ProcessWaitingNote(n.note, 0, 0, 0, false);
  } else {
    // A note-off beyond the block would never be played and leave the gate open.
    for (WaitingNote& n : waitingNotes)
      if (n.velocity == 0 && n.frame >= frames) {
        n.frame = frames - 1;
        n.order |= kLateNoteOrder;
      }
  }
  // A strict order over distinct arrival indices: std::sort keeps the host's order for
  // equal frames and, unlike std::stable_sort, never asks for a buffer.
  std::sort(waitingNotes.begin(), waitingNotes.end(), deltaTimeSortPredicate);
}

void LfoDSP::ProcessWaitingNote(int note, int /*second*/, int velocity, int frame, bool /*flag*/) {
  if (midiExportRunning) return;
  if (cfgNoteHandling2 && !noteRetrig) return;

  if (velocity == 0) {
    int held = int(heldNotes) - 1;
    if (held <= 0) {
      held = 0;
      if (gateMode) lfo.gateOpen = 0;
    }
    heldNotes = int8_t(held);
    return;
  }

  if (noteToCutoff) {
    const long t = vortrel::truncL(filType * 92.0f + 0.5f);
    float x;
    if (t < 3)
      x = std::clamp(float(note) * 0.008928572f - 0.155f, 0.0f, 1.0f);
    else
      x = float(note) * 0.0078125f;
    setParameter(kParamCutoff, x);
  }
  if (velToPW) setParameter(kParamPwm, float(velocity) * 0.007874016f);

  if (!velToPW && !noteToCutoff && (!noteRetrig || cfgNoteHandling) && note <= 59) {
    setParameter(laneGraphParam(note / 12), float(note % 12) * kGraphValueStep);
    if (cfgNoteHandling) return;
  }

  if (noteRetrig) {
    const double hostPos = timeInfo ? timeInfo->ppqPos : 0.0;
    const double p = double(frame) * beatsPerSample + hostPos;
    trigPosLessOffset = p;
    trigPos = p + double(timingOffset) * beatsPerSample;
    envFinished = 0;
    if (envMode) envEnd = 0.25 / (double(getRateMultiplier()) / 256.0);
    lfoBeatPos = 0.0;
    if (!anchor || lfo.freeRunning) freePhase = 0.0;
  }

  if (noteToRate && note >= 48) setParameter(kParamRate, float(note - 48) * 0.012658228f);

  lfo.gateOpen = 1;
  // Saturates instead of wrapping into negative counts past 127 held notes.
  if (heldNotes < 127) ++heldNotes;
}
