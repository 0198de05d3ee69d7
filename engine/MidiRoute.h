#pragma once
// Where the engine's MIDI goes. Vortrel sends the block's controller events to a sequencer
// port; Vortrel_MFX passes its MIDI input through and hands everything to the host. The
// plug-in object owns one route, chosen when it is made; both run on the audio thread.
#include "platform/vst2/AEffect.h"

class LfoDSP;

class MidiRoute {
 public:
  virtual ~MidiRoute() = default;
  // Each incoming MIDI event, before the engine handles it. False ends the event list: neither
  // this event nor any later one is handled.
  virtual bool passThru(LfoDSP& dsp, const VstMidiEvent& event) { return true; }
  // The block's n queued events, already prepared in the engine's VstEvents block.
  virtual void deliver(LfoDSP& dsp, int n) = 0;
};
