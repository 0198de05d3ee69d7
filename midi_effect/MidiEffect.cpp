#include "midi_effect/MidiEffect.h"

#include "engine/VortrelDSP.h"
#include "filter/VFilter.h"

namespace vortrel::mfx {

namespace {

// The drive's bottom reads "-oo" in this build: hosts show the text of a MIDI effect in
// fonts that may lack the infinity sign.
struct DriveOffText {
  DriveOffText() { VFilter::driveOffText = "-oo"; }
} driveOffText;

}  // namespace

bool HostRoute::passThru(LfoDSP& d, const VstMidiEvent& ev) {
  // The MIDI-file export fills the output queue from the editor's thread; nothing may be
  // appended meanwhile. The event's own handling goes on. (processEvents has raised
  // midiThruBusy before this test, so an export that starts now waits for the list to end.)
  if (d.pause.midiExportRunning.load(std::memory_order_seq_cst)) return true;

  const int status = static_cast<uint8_t>(ev.midiData[0]);
  const bool isNote = status >= 0x80 && status <= 0x9F;
  if (isNote && (d.midiIn.noteRetrig || d.midiIn.velToPW || d.midiIn.noteToCutoff)) return true;

  // Bytes that are no MIDI message are not handed on; the list goes on.
  VstMidiEvent clean;
  if (!vortrel::wellFormedShortMessage(ev, clean)) return true;
  return d.midiOut.appendThru(clean);
}

void HostRoute::deliver(LfoDSP& d, int n) {
  audioMasterCallback host = d.getAudioMaster();
  if (n > 0 && host) host(d.getAeffect(), audioMasterProcessEvents, 0, 0, d.midiOut.events, 0.0f);
}

}  // namespace vortrel::mfx
