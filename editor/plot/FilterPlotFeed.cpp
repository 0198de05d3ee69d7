#include "editor/plot/FilterPlotFeed.h"

#include <cmath>
#include <cstring>

#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"
#include "platform/fft/RealFft.h"
#include "platform/vst2/FloatMode.h"

namespace {

// Two values differ only when one is below or above the other, so a value that is not a
// number never counts as a change.
bool differs(float a, float b) { return a < b || a > b; }

// int(type x 92 + 0.5), for finite types only.
int typeNumber(float type) {
  const float t = type * 92.0f + 0.5f;
  return (t > -1000.0f && t < 1000.0f) ? static_cast<int>(t) : -1;
}

}  // namespace

FilterPlotFeed::FilterPlotFeed()
    : fft(std::make_unique<RealFft>(kLength)), impulse(kLength, 0.0f), mapper(kLowestHz, kHighestHz, 0.0f) {
  coeffs = VGlobalCoeffs::shared(440.0f, kSampleRate);
  filter = std::make_unique<VFilter>(coeffs.get());
  filter->setSampleRate(kSampleRate, 1.0f / kSampleRate);
  filter->clear();
  impulse[0] = kImpulse;

  int previous = -1;
  for (int j = 0; j < kReads; j++) {
    const float x = static_cast<float>(j) / static_cast<float>(kReads);
    const float f = mapper.setAndGetValue(x);
    // 16384 / 44100: the bin of half the frequency, as the engine's filter runs at twice the
    // rate its tables are made for and so sounds an octave above this one.
    const int bin = static_cast<int>(f * 0.37151927f + 0.5f);
    if (bin == previous) continue;
    previous = bin;
    if (bin <= kLength / 2 - 1) reads.push_back({x, bin});
  }
}

FilterPlotFeed::~FilterPlotFeed() = default;

void FilterPlotFeed::wanted(const Controls& c, float* out) const {
  if (c.filterOn) {
    std::memcpy(out, c.engineLatest, sizeof(float) * kNumParams);
  } else {
    out[kDrive] = c.drive;
    out[kOn] = cache[kOn];
    out[kType] = c.type;
    out[kCutoff] = c.cutoff;
    out[kResonance] = c.resonance;
    out[kVariable] = c.variable;
  }
  // The engine applies the mix outside its filter (its block always says 1), so the plot
  // takes the knob's.
  out[kMix] = c.mix;
}

bool FilterPlotFeed::idle(const Controls& controls, float* columns, int count) {
  float next[kNumParams];
  wanted(controls, next);
  const int nextColors = controls.filterOn ? 1 : 0;
  bool changed = nextColors != colors;
  for (int i = 0; i < kNumParams && !changed; i++) changed = differs(next[i], cache[i]);
  if (!changed) {
    if (plotCounter++ < kIdlesPerRefresh) return false;
    plotCounter = 0;
  }
  colors = nextColors;
  std::memcpy(cache, next, sizeof(cache));
  plotCounter++;
  measure(cache, columns, count);
  return true;
}

void FilterPlotFeed::measure(const float* params, float* columns, int count) {
  if (!columns || count <= 0 || !fft->ok()) return;
  // The response decays through the denormal range, which would cost the filter several
  // times its usual time; the engine's blocks flush them the same way.
  vst2::ScopedFlushDenormals flush;
  float* response = fft->input();
  filter->processBuffer(params, impulse.data(), response, kLength);

  const float mix = params[kMix];
  if (mix < 1.0f)
    for (int i = 0; i < kLength; i++) response[i] = impulse[i] * (1.0f - mix) + mix * response[i];

  const int type = typeNumber(params[kType]);
  if (type == 81 || type == 82) {  // the sample-and-hold types have no steady spectrum
    for (int i = 0; i < count; i++) columns[i] = 0.0f;
    return;
  }

  fft->forward();
  const std::complex<float>* bins = fft->bins();
  const float width = static_cast<float>(count) * 0.985f;
  int index = 0;  // the next column to write
  for (const Read& r : reads) {
    const float re = bins[r.bin].real(), im = bins[r.bin].imag();
    const float m = std::sqrt(re * re + im * im);
    float value = 0.5f * std::log10(m) + 0.5f;
    if (!(value >= kFloor)) value = kFloor;
    const float p = r.x * width;
    const int end = static_cast<int>(p + 0.5f);
    if (end < count && end >= index) {
      if (index > 0 && index < static_cast<int>(p)) {
        // Several columns share this bin: a straight ramp from the column before.
        const float old = columns[index - 1];
        const float span = p - static_cast<float>(index);
        for (int k = 0; index + k <= end; k++) {
          const float w = static_cast<float>(k) / span;
          columns[index + k] = (1.0f - w) * old + w * value;
        }
      } else {
        for (int i = index; i <= end; i++) columns[i] = value;
      }
    }
    index = end + 1;
  }
}
