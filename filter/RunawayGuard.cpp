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

// The most frames a count holds: past it a span (at a rate far beyond any host's, or an
// infinite one) never completes, and a stretch of time is as good as endless.
constexpr float kMaxFrames = 0x1p40f;

// Host samples in a span of kFormantSpanTime: at least 1, at most kMaxFrames.
long spanFrames(float hostRate) {
  const float frames = kFormantSpanTime * hostRate;
  if (!(frames < kMaxFrames)) return frames > 0.0f ? (long)kMaxFrames : 1L;
  return std::max(1L, std::lround(frames));
}

// `frames` at the rate `from` as the frames of the same time at the rate `to`: never negative,
// at most kMaxFrames.
long framesAt(long frames, float from, float to) {
  if (from == to) return frames;
  const double f = std::round((double)frames * ((double)to / (double)from));
  return f > 0.0 ? (long)std::min(f, (double)kMaxFrames) : 0L;
}

}  // namespace

void RunawayGuard::countAt(float hostRate) {
  if (hostRate == rate_) return;
  const long span = spanFrames(hostRate);
  spanFilled_ = std::min(framesAt(spanFilled_, rate_, hostRate), span - 1);
  span_ = span;
  rate_ = hostRate;
}

float RunawayGuard::takeSpans(float driven, long frames) {
  float kept = 0.0f;
  while (frames > 0) {
    const long m = std::min(frames, span_ - spanFilled_);
    spanPeak_ = std::fmax(spanPeak_, driven);
    spanFilled_ += m;
    frames -= m;
    if (spanFilled_ == span_) {
      for (int k = kFormantSpans - 1; k > 0; --k) spans_[k] = spans_[k - 1];
      spans_[0] = spanPeak_;
      spanPeak_ = 0.0f;
      spanFilled_ = 0;
      kept = *std::min_element(spans_, spans_ + kFormantSpans);
      // Input not seen (the filter off) counts as silence: the spans after the first are empty.
      driven = 0.0f;
    }
  }
  return kept;
}

void RunawayGuard::decay(long frames, float hostRate) {
  burst_ *= std::exp(-(float)frames / (kFormantBurstTime * hostRate));
  sustained_ *= std::exp(-(float)frames / (kFormantLevelTime * hostRate));
  if (carry_ > 0.0f) carry_ *= std::exp(kDownTailFallPerFrame * (float)frames);
}

void RunawayGuard::elapse(long frames, float hostRate) {
  if (frames <= 0 || fresh_) return;  // a fresh start counts nothing from before anyway
  frames = framesAt(frames, hostRate, rate_);
  if (frames <= 0) return;
  // The span under way ends with what it saw, and may complete a level kept; the spans after
  // it hold silence, so they keep nothing.
  const long rest = std::min(frames, span_ - spanFilled_);
  decay(rest, rate_);
  sustained_ = std::fmax(sustained_, takeSpans(0.0f, rest));
  frames -= rest;
  if (frames <= 0) return;
  decay(frames, rate_);
  if (frames < kFormantSpans * span_) {
    takeSpans(0.0f, frames);
  } else {
    std::fill(spans_, spans_ + kFormantSpans, 0.0f);
    spanFilled_ = 0;
  }
}

float RunawayGuard::formantBound(const float* inL, const float* inR, long frames, float hostRate, float gain,
                                 const rspl::HalfBandSampler& upL, const rspl::HalfBandSampler& upR,
                                 const rspl::HalfBandSampler& downL, const rspl::HalfBandSampler& downR) {
  float input = 0.0f;
  if (fresh_) {
    input = kUpStateAsInput * stateMagnitude(upL, upR);
    burst_ = sustained_ = spanPeak_ = 0.0f;
    std::fill(spans_, spans_ + kFormantSpans, 0.0f);
    spanFilled_ = 0;
    carry_ = std::fmin(kDownTailGain * stateMagnitude(downL, downR), kRunawayBound);
    fresh_ = false;
  }
  countAt(hostRate);
  frames = std::max(frames, 0L);
  // The run's peak, span by span; a driven peak past the ceiling counts as the ceiling.
  float kept = 0.0f;
  for (long at = 0; at < frames;) {
    const long m = std::min(frames - at, span_ - spanFilled_);
    const float peak = finitePeak(inL + at, inR + at, m);
    input = std::fmax(input, peak);
    kept = std::fmax(kept, takeSpans(std::fmin(gain * peak, kLevelCeiling), m));
    at += m;
  }
  const float level = std::clamp(std::fmax(gain * input, heldLevel()), kFormantLevelFloor, kLevelCeiling);
  const float bound = std::fmin(kRunawayBound, kFormantRunawayGain * level + carry_);
  burst_ = level;
  decay(frames, rate_);
  sustained_ = std::fmax(sustained_, kept);
  return bound;
}

}  // namespace vortrel
