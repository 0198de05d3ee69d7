// runaway_pulse: the formant runaway guard through the plug-in as a host drives it, after one
// loud input sample and after the filter was off. "Formant-III" runs away under a 440 Hz or a
// 139 Hz lane (tests/engine/fast_voice_lane.h; host parameters 0=1 or 0.75, 9=0, 13=0.952373,
// 25=0.28583, 29=0.828489, 39=0, 14=1, 8=0, 66=0.98913, and 15, F.Drive, 0 or 1) on noise of
// +-0.5 at 48 kHz, in blocks of 512. It prints the largest output heard from the loud sample (or
// the filter's return) on, and for how long after it the output stays over twice what it
// reaches without the sample (or without the loud second).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "tests/engine/fast_voice_lane.h"

namespace {

using audiotest::FastVoiceLane;

struct Heard {
  float peak = 0.0f;     // from `from` on
  float seconds = 0.0f;  // from `from` to the last sample over `over`
};

Heard heard(const FastVoiceLane& c, const std::function<void(AEffect*, int)>& eachBlock, const std::vector<float>& in,
            int from, float over) {
  std::vector<float> l, r;
  audiotest::runFastVoiceLane(c, eachBlock, l, r, in);
  Heard h;
  int last = -1;
  for (int i = from; i < (int)l.size(); ++i) {
    const float m = std::max(std::fabs(l[i]), std::fabs(r[i]));
    h.peak = std::max(h.peak, std::isfinite(m) ? m : INFINITY);
    if (!(m <= over)) last = i;
  }
  h.seconds = last < 0 ? 0.0f : (float)(last - from) / c.rate;
  return h;
}

void report(const char* what, const Heard& h, float over) {
  std::printf("  %s: largest output %.1f (%+.1f dBFS), over %.2f for %.3f s\n", what, h.peak, 20.0 * std::log10(h.peak),
              over, h.seconds);
}

}  // namespace

int main() {
  constexpr float kRate = 48000.0f;
  const int second = (int)kRate;
  const std::vector<float> noise = audiotest::noise(4 * second, 91);
  for (float lane : {1.0f, 0.75f})
    for (float drive : {0.0f, 1.0f}) {
      const FastVoiceLane c{kRate, 512, drive, lane};
      std::printf("lane %g (%.0f Hz), F.Drive %d\n", lane, 440.0 * std::pow(lane, 4.0), (int)(drive * 100.0f));
      // One loud sample half a second in.
      const int at = second / 2 + 77;
      const float quiet = heard(c, nullptr, noise, at, INFINITY).peak;
      std::printf("  without a loud sample: largest output %.2f\n", quiet);
      for (float loud : {3e38f, 100.0f, 50.0f}) {
        std::vector<float> in(noise);
        in[at] = loud;
        char what[64];
        std::snprintf(what, sizeof what, "one sample of %g", loud);
        report(what, heard(c, nullptr, in, at, 2.0f * quiet), 2.0f * quiet);
      }
      // Noise of +-16 for 1 s with the lane at no depth (the chain stays bounded), then the
      // filter off for 1 s while the input falls to +-0.5 and the lane gets its depth, then on.
      std::vector<float> in(noise);
      for (int i = 0; i < second; ++i) in[i] *= 32.0f;
      auto offAndOn = [&](AEffect* a, int pos) {
        a->setParameter(a, kParamDepthVar, pos < second ? 0.5f : 0.0f);
        a->setParameter(a, kParamFilterOn, pos >= second && pos < 2 * second ? 0.0f : 1.0f);
      };
      const float quietOn = heard(c, nullptr, noise, 2 * second, INFINITY).peak;
      report("after a loud second, off for a second and on", heard(c, offAndOn, in, 2 * second, 2.0f * quietOn),
             2.0f * quietOn);
    }
  return 0;
}
