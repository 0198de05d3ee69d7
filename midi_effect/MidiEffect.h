#pragma once
// What Vortrel_MFX does differently in the engine: its MIDI route passes incoming MIDI
// through to the output queue and hands the block's queue to the host instead of a
// sequencer port. (The drive's lowest value is also named differently, see MidiEffect.cpp.)
#include "engine/MidiRoute.h"

namespace vortrel::mfx {

class HostRoute : public MidiRoute {
 public:
  // Passes one incoming event through to the output queue unless it is a note held back by
  // the note switches or its bytes are no MIDI message. False when the queue is full: the rest
  // of the event list is then neither passed nor handled. (Its frame is held inside the block
  // when the block's events are handed over.)
  bool passThru(LfoDSP& dsp, const VstMidiEvent& event) override;
  // Hands the n events prepared in the engine's VstEvents block to the host (process-events
  // request), when there are any and the host gave a callback.
  void deliver(LfoDSP& dsp, int n) override;
};

}  // namespace vortrel::mfx
