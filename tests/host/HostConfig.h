// What a test host answers a plug-in: the settings shared by the loading host (VstHost) and
// the stub callback for plug-in objects made in the process itself (StubHost).
#pragma once

#include <cmath>
#include <cstring>
#include <string>

#include "platform/vst2/AEffect.h"

namespace vhost {

// What the host answers. Tests change it before or after loading (Plugin::config()).
struct HostConfig {
  VstInt32 vstVersion = 2400;  // answer to audioMasterVersion; 0 makes the entry point refuse
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  bool resumeOnLoad = true;  // effOpen, sample rate, block size, effMainsChanged(1) at load

  // Transport (audioMasterGetTime).
  bool timeInfoAvailable = true;
  bool playing = true;
  double tempo = 120.0;
  double ppqPos = 0.0;     // quarter notes at the start of the next block
  double samplePos = 0.0;  // samples at the start of the next block
  VstInt32 timeSigNumerator = 4;
  VstInt32 timeSigDenominator = 4;
  bool advanceTransport = true;  // after each block, move the position on while playing

  VstIntPtr vendorSpecificAnswer = 0;
  VstIntPtr processEventsAnswer = 1;
  VstIntPtr ioChangedAnswer = 1;
  VstIntPtr sizeWindowAnswer = 1;
  VstInt32 inputLatency = 0;
  VstInt32 outputLatency = 0;
  std::string vendorString = "Vortrel Test Host";
  std::string productString = "vhost";
  VstInt32 vendorVersion = 1;
};

// The time information the hosts hand out for a configuration.
inline void timeInfoFor(const HostConfig& config, VstTimeInfo& t) {
  std::memset(&t, 0, sizeof(t));
  t.samplePos = config.samplePos;
  t.sampleRate = config.sampleRate;
  t.ppqPos = config.ppqPos;
  t.tempo = config.tempo;
  const double beatsPerBar =
      config.timeSigDenominator > 0 ? 4.0 * config.timeSigNumerator / config.timeSigDenominator : 4.0;
  t.barStartPos = beatsPerBar > 0 ? std::floor(config.ppqPos / beatsPerBar) * beatsPerBar : 0.0;
  t.timeSigNumerator = config.timeSigNumerator;
  t.timeSigDenominator = config.timeSigDenominator;
  t.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
  if (config.playing) t.flags |= kVstTransportPlaying;
}

// Moves the transport on by a block of frames, as a host does between blocks while playing.
inline void advanceTransport(HostConfig& config, int frames) {
  if (!config.advanceTransport || !config.playing || frames <= 0) return;
  config.ppqPos += frames * config.tempo / 60.0 / config.sampleRate;
  config.samplePos += frames;
}

}  // namespace vhost
