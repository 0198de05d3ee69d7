#include "filter/RunawayGuard.h"

#include <algorithm>

#include "filter/HalfBandSampler.h"

namespace vortrel {

namespace {

// A sampler's tail after its input stops is a sum of its states' decays. The up-sampler's
// reaches at most 3.22 times its largest state, where an input peak passes at most 1.54 times:
// its state counts as an input of 2.1 times its largest value. The down-sampler's tail is at
// most 6 times its largest state, falling at least by 0.94 a host sample.
constexpr float kUpStateAsInput = 2.1f;
constexpr float kDownTailGain = 6.0f;
constexpr float kDownTailFallPerFrame = -0.0619f;  // ln 0.94

// The largest finite state magnitude of two samplers.
float stateMagnitude(const rspl::HalfBandSampler& a, const rspl::HalfBandSampler& b) {
  float m = 0.0f;
  for (const rspl::HalfBandSampler* s : {&a, &b}) {
    for (float v : s->x) m = std::fabs(v) <= FLT_MAX ? std::fmax(m, std::fabs(v)) : m;
    for (float v : s->y) m = std::fabs(v) <= FLT_MAX ? std::fmax(m, std::fabs(v)) : m;
  }
  return m;
}

// A driven level above it puts the relative bound past the fixed one.
constexpr float kLevelCeiling = kRunawayBound / kFormantRunawayGain;

}  // namespace

float RunawayGuard::formantBound(const float* inL, const float* inR, long frames, float hostRate, float gain,
                                 const rspl::HalfBandSampler& upL, const rspl::HalfBandSampler& upR,
                                 const rspl::HalfBandSampler& downL, const rspl::HalfBandSampler& downR) {
  float input = finitePeak(inL, inR, frames);
  if (fresh_) {
    input = std::fmax(input, kUpStateAsInput * stateMagnitude(upL, upR));
    held_ = 0.0f;
    carry_ = std::fmin(kDownTailGain * stateMagnitude(downL, downR), kRunawayBound);
    fresh_ = false;
  }
  const float level = std::clamp(std::fmax(gain * input, held_), kFormantLevelFloor, kLevelCeiling);
  const float bound = std::fmin(kRunawayBound, kFormantRunawayGain * level + carry_);
  held_ = level * std::exp(-(float)frames / (kFormantLevelTime * hostRate));
  if (carry_ > 0.0f) carry_ *= std::exp(kDownTailFallPerFrame * (float)frames);
  return bound;
}

}  // namespace vortrel
