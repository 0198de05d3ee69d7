#pragma once
// What the engine of Vortrel_MFX does differently: incoming MIDI passes through to the
// output queue, and the block's queue goes to the host instead of a sequencer port.
#include "engine/VortrelDSP.h"

namespace vortrel::mfx {

// Passes one incoming event through to the output queue unless it is a note held back by
// the note switches. Answers false when the queue is full: the rest of the event list is
// then neither passed nor handled.
bool passThru(LfoDSP& dsp, const VstMidiEvent& ev);

// Hands the n events prepared in the engine's VstEvents block to the host (process-events
// request), when there are any and the host gave a callback.
void handOver(LfoDSP& dsp, int n);

}  // namespace vortrel::mfx
