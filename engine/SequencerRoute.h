#pragma once
// Vortrel's MIDI route: the block's controller events go to a sequencer port, time-stamped by
// their frames. Without a sequencer, or without a matching destination, nothing is sent.
#include <cstdint>
#include <memory>

#include "engine/MidiRoute.h"
#include "platform/vst2/AEffect.h"

namespace vortrel {
class MidiOutPort;
}

class SequencerRoute : public MidiRoute {
 public:
  // Opens the client and port and picks the destination.
  SequencerRoute(const char* clientName, const char* portName);
  ~SequencerRoute() override;

  void deliver(LfoDSP& dsp, int n) override;
  // When an event at a frame of the block goes out: the block's time plus the frames' span at
  // the host's rate (44100 Hz for a rate that is not positive), in nanoseconds, the span held
  // to what the sequencer's time stamps hold (2^32 - 1 seconds).
  static uint64_t eventTime(uint64_t blockTime, VstInt32 frame, float hostRate);

  const vortrel::MidiOutPort& port() const { return *port_; }
  // Sequencer client, port and destination (client << 8 | port); 0 when there is none.
  uint32_t clientRef() const { return clientRef_; }
  uint32_t portRef() const { return portRef_; }
  uint32_t destinationRef() const { return destinationRef_; }

 private:
  std::unique_ptr<vortrel::MidiOutPort> port_;
  uint32_t clientRef_ = 0;
  uint32_t portRef_ = 0;
  uint32_t destinationRef_ = 0;
};
