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

uint64_t SequencerRoute::eventTime(uint64_t blockTime, VstInt32 frame, float hostRate) {
  // The whole seconds a time stamp holds. At the lowest host rates one frame lasts longer; the
  // sum with the monotonic clock's time stays far from wrapping.
  constexpr double kLatestOffsetNs = 4294967295e9;
  const double nsPerFrame = 1e9 / double(hostRate > 0.0f ? hostRate : 44100.0f);
  const double offset = frame > 0 ? double(frame) * nsPerFrame : 0.0;
  return blockTime + uint64_t(offset < kLatestOffsetNs ? offset : kLatestOffsetNs);
}

void SequencerRoute::deliver(LfoDSP& dsp, int n) {
  if (!port_->hasDestination() || n <= 0) return;
  port_->begin();
  const uint64_t now = port_->blockTime();
  const float rate = dsp.clock.hostRate;
  for (int k = 0; k < n; ++k) {
    const VstMidiEvent& e = dsp.midiOut.eventArray[k];
    port_->add(eventTime(now, e.deltaFrames, rate), uint8_t(e.midiData[0]), uint8_t(e.midiData[1]),
               uint8_t(e.midiData[2]));
  }
  port_->send();
}
