#include "engine/SequencerRoute.h"

#include "engine/VortrelDSP.h"
#include "platform/midi/MidiOutPort.h"

SequencerRoute::SequencerRoute(const char* clientName, const char* portName)
    : port_(std::make_unique<vortrel::MidiOutPort>()) {
  port_->open(clientName, portName);
  if (!port_->isOpen()) return;
  clientRef_ = static_cast<uint32_t>(port_->clientId());
  portRef_ = static_cast<uint32_t>(port_->portId());
  if (port_->hasDestination())
    destinationRef_ = static_cast<uint32_t>((port_->destinationClient() << 8) | (port_->destinationPort() & 0xFF));
}

// The sequencer client and port go with the plug-in object.
SequencerRoute::~SequencerRoute() { port_->close(); }

void SequencerRoute::deliver(LfoDSP& dsp, int n) {
  if (!port_->hasDestination() || n <= 0) return;
  port_->begin();
  const uint64_t now = port_->blockTime();
  const float rate = dsp.clock.hostRate;
  const double nsPerFrame = 1e9 / double(rate > 0.0f ? rate : 44100.0f);
  for (int k = 0; k < n; ++k) {
    const VstMidiEvent& e = dsp.midiOut.eventArray[k];
    const double offset = e.deltaFrames > 0 ? double(e.deltaFrames) * nsPerFrame : 0.0;
    port_->add(now + uint64_t(offset), uint8_t(e.midiData[0]), uint8_t(e.midiData[1]), uint8_t(e.midiData[2]));
  }
  port_->send();
}
