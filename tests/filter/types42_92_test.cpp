// Behaviour of filter types 42-92 measured through VFilter::processBuffer.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/Filter2p.h"
#include "filter/FormantTables.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One filter on its own table: the table at tableRate, the filter run at rate.
struct Rig {
  std::unique_ptr<VGlobalCoeffs> table;
  std::unique_ptr<VFilter> filter;
  float p[7] = {0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f};

  Rig(int type, float tableRate = 44100.0f, float rate = 44100.0f) : table(new VGlobalCoeffs) {
    table->init(440.0f, tableRate);
    filter.reset(new VFilter(table.get()));
    filter->setSampleRate(rate, 1.0f / rate);
    filter->clear();
    setType(type);
  }
  void setType(int t) { p[2] = (float)t / 92.0f; }
  Rig& cutoff(float v) {
    p[3] = v;
    return *this;
  }
  Rig& res(float v) {
    p[4] = v;
    return *this;
  }
  Rig& var(float v) {
    p[5] = v;
    return *this;
  }
  Rig& mix(float v) {
    p[6] = v;
    return *this;
  }
  Rig& drive(float v) {
    p[0] = v;
    return *this;
  }

  std::vector<float> run(const std::vector<float>& in, long block = 64) {
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); i += block) {
      long n = (long)std::min<size_t>(block, in.size() - i);
      filter->processBuffer(p, const_cast<float*>(&in[i]), &out[i], n);
    }
    return out;
  }
};

float softclip(float x) {
  float t = std::fabs(x + 1.5f) - std::fabs(x - 1.5f);
  float h = t / 2.0f;
  return h - h * h * t * 0.074074075f;
}

std::vector<float> impulse(size_t n, float a = 1.0f) {
  std::vector<float> v(n, 0.0f);
  v[0] = a;
  return v;
}

std::vector<float> noise(size_t n, unsigned seed = 1, float amp = 1.0f) {
  std::vector<float> v(n);
  uint32_t s = seed * 2654435761u + 12345u;
  for (auto& x : v) {
    s = s * 1664525u + 1013904223u;
    x = amp * ((float)(s >> 8) / 8388608.0f - 1.0f);
  }
  return v;
}

// Magnitude of the discrete-time Fourier transform of h at f Hz.
double dtftMag(const std::vector<float>& h, double f, double rate, size_t from = 0) {
  std::complex<double> acc = 0.0, rot = std::polar(1.0, -2.0 * kPi * f / rate), z = 1.0;
  for (size_t i = from; i < h.size(); ++i) {
    acc += (double)h[i] * z;
    z *= rot;
    if ((i & 1023) == 0) z /= std::abs(z);
  }
  return std::abs(acc);
}

// Amplitude of the component at f in x[from..], Hann-windowed.
double toneAmp(const std::vector<float>& x, double f, double rate, size_t from) {
  size_t n = x.size() - from;
  std::complex<double> acc = 0.0;
  double wsum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double w = 0.5 - 0.5 * std::cos(2.0 * kPi * (double)i / (double)n);
    acc += w * (double)x[from + i] * std::polar(1.0, -2.0 * kPi * f * (double)i / rate);
    wsum += w;
  }
  return 2.0 * std::abs(acc) / wsum;
}

// Sum and centroid of the samples in [a, b).
struct Cluster {
  double sum, centre;
};
Cluster cluster(const std::vector<float>& v, size_t a, size_t b) {
  double s = 0.0, m = 0.0;
  for (size_t i = a; i < b; ++i) {
    s += v[i];
    m += v[i] * (double)i;
  }
  return {s, m / s};
}

double tablePeriod(double row) {
  double f = 440.0 * std::exp2((row - 8192.0) / 768.0 - 5.75);
  double w = std::min(2.0 * f / 44100.0, 1.0);
  return 2.0 / w + 1.0;
}

}  // namespace

// ---------------------------------------------------------------- combs, flangers

TEST(CombTypes, ImpulseGivesLateDryAndEchoesAtThePeriod) {
  // Cutoff 0.5 is row 12288; with table and filter at 44.1 kHz the period is 134.79.
  const double D = tablePeriod(12288.0);
  ASSERT_NEAR(D, 134.79, 0.01);
  Rig r(42);
  r.res(0.5f).mix(1.0f);
  const float a = 0.1f;
  const float y0 = softclip(a);
  auto out = r.run(impulse(1024, a));
  const double g = 1.2 * 10240.0 / 24575.0;  // resLin at row 10240
  const double dry = 0.5 / (1.0 + g);
  // The states start from a tiny seed, not from 0.
  EXPECT_NEAR(out[0], 0.0f, 1e-6);
  EXPECT_NEAR(out[1], dry * y0, 1e-6);
  for (int i = 2; i < 130; ++i) ASSERT_NEAR(out[i], 0.0f, 1e-5) << i;
  // Catmull-Rom keeps sum and centre of a fractional delay; the wet gain is 0.5.
  Cluster e1 = cluster(out, 130, 140);
  EXPECT_NEAR(e1.sum, 0.5 * g * y0, 2e-4);
  EXPECT_NEAR(e1.centre, D, 0.02);
  // Later echoes come every D - 1 samples, each scaled by the feedback gain.
  Cluster e2 = cluster(out, 262, 275);
  EXPECT_NEAR(e2.sum, 0.5 * g * g * y0, 2e-4);
  EXPECT_NEAR(e2.centre, D + (D - 1.0), 0.05);
  Cluster e3 = cluster(out, 396, 410);
  EXPECT_NEAR(e3.centre, D + 2.0 * (D - 1.0), 0.05);
}

TEST(CombTypes, ResonanceZeroOutputsHalfTheInputOneSampleLate) {
  auto in = noise(4000, 3, 0.8f);
  for (int t = 42; t <= 49; ++t) {
    Rig r(t);
    r.res(0.0f).mix(1.0f).var(0.3f);
    auto out = r.run(in, 100);
    EXPECT_NEAR(out[0], 0.0f, 1e-6) << t;
    for (size_t i = 1; i < in.size(); ++i)
      ASSERT_NEAR(out[i], 0.5f * softclip(in[i - 1]), 2e-6) << "type " << t << " at " << i;
  }
}

TEST(CombTypes, MinusVariantsInvertTheWetPart) {
  // The flangers and phasers invert the wet signal; the combs invert the feedback,
  // which flips every odd echo.
  struct Case {
    int plus;
    float res;
  };
  const Case cases[] = {{42, 0.5f}, {44, 0.5f}, {46, 0.5f}, {48, 0.5f}, {50, 0.0f}, {52, 0.0f}, {54, 0.0f}, {56, 0.0f},
                        {58, 0.0f}, {60, 0.0f}, {62, 0.0f}, {64, 0.0f}, {66, 0.0f}, {68, 0.0f}, {70, 0.0f}, {72, 0.0f}};
  auto in = impulse(400, 0.2f);
  for (const Case& c : cases) {
    Rig p(c.plus), m(c.plus + 1);
    p.res(c.res).var(0.4f).mix(0.7f);
    m.res(c.res).var(0.4f).mix(0.7f);
    auto op = p.run(in), om = m.run(in);
    // Both share the same dry part, the wet parts are opposite in the first pass.
    const bool delayed = c.plus < 58 || c.plus >= 72;
    // The delayed types up to their first echo, the phasers throughout.
    const size_t first = delayed ? 2 : 0, last = delayed ? 200 : 400;
    double dryGain = (1.0 - 0.35) / (1.0 + 1.2 * std::floor(20480.0 * c.res + 0.5) / 24575.0);
    for (size_t i = first; i < last; ++i) {
      double dryPart = dryGain * (delayed ? (i == 1 ? softclip(0.2f) : 0.0) : (i == 0 ? softclip(0.2f) : 0.0));
      ASSERT_NEAR(op[i] - dryPart, -(om[i] - dryPart), 1e-6) << "type " << c.plus << " at " << i;
    }
    double energy = 0.0;
    for (size_t i = first; i < last; ++i) energy += op[i] * op[i];
    EXPECT_GT(energy, 1e-6) << c.plus;
  }
}

TEST(CombTypes, TypeChangeStartsWithAnEmptyLineAndNoGlide) {
  Rig r(42);
  r.res(0.9f).cutoff(0.3f);
  r.run(noise(20000, 5));
  r.setType(43);
  r.cutoff(0.5f).res(0.5f);
  auto out = r.run(impulse(300, 0.1f));
  // Nothing of the old noise survives and the first echo sits at the new period.
  for (int i = 2; i < 130; ++i) ASSERT_NEAR(out[i], 0.0f, 1e-5) << i;
  EXPECT_NEAR(cluster(out, 128, 142).centre, tablePeriod(12288.0), 0.5);
}

// ---------------------------------------------------------------- phasers

// Phaser 58 at resonance 0 and mix 1: half the dry signal plus half of it through
// the 1 Hz DC blocker and two allpasses (a + z^-1) / (1 + a z^-1), a = tan(pi w / 2) - 1.
std::complex<double> phaserModel(double hz, double rate) {
  const double f = 440.0 * std::exp2((12288.0 - 8192.0) / 768.0 - 5.75);
  const double a = (double)(float)(std::tan(kPi * 2.0 * f / 44100.0 / 2.0)) - 1.0;
  const double g = 2.0 * std::sin(kPi / 44100.0);
  const std::complex<double> z = std::polar(1.0, -2.0 * kPi * hz / rate);
  const std::complex<double> A = (a + z) / (1.0 + a * z);
  const std::complex<double> dc = (1.0 - z) / (1.0 - (1.0 - g) * z);
  return 0.5 * dc * A * A + 0.5;
}

TEST(PhaserTypes, TwoStagePhaserHasOneNotchAnOctaveBelowTheRow) {
  // Without the DC blocker the notch would sit at 166.8 Hz (333.6 Hz at 88.2 kHz);
  // the blocker's phase lead moves it up by half a hertz.
  struct Case {
    float rate;
    double notch;
  };
  for (Case c : {Case{44100.0f, 167.29}, Case{88200.0f, 334.59}}) {
    Rig r(58, 44100.0f, c.rate);
    r.res(0.0f).mix(1.0f).cutoff(0.5f);
    const float amp = 0.5f;  // one sample: the clip only scales it; large against the seeds, inside the 5/6 clamp
    auto h = r.run(impulse(1 << 16, amp));
    for (float& x : h) x /= softclip(amp);
    for (double hz : {20.0, 100.0, 150.0, 160.0, 175.0, 200.0, 300.0, 400.0, 1000.0, 5000.0, 15000.0})
      EXPECT_NEAR(dtftMag(h, hz, c.rate), std::abs(phaserModel(hz, c.rate)), 2e-3) << hz;
    // Coarse log sweep: exactly one local minimum well below the neighbours.
    std::vector<double> f, m;
    for (double x = 20.0; x < 0.45 * c.rate; x *= 1.03) {
      f.push_back(x);
      m.push_back(dtftMag(h, x, c.rate));
    }
    int minima = 0;
    size_t at = 0;
    for (size_t i = 1; i + 1 < m.size(); ++i)
      if (m[i] < m[i - 1] && m[i] < m[i + 1]) {
        ++minima;
        at = i;
      }
    EXPECT_EQ(minima, 1) << c.rate;
    // Refine the notch by golden-section search.
    double lo = f[at - 1], hi = f[at + 1];
    for (int k = 0; k < 40; ++k) {
      double a = hi - (hi - lo) * 0.618, b = lo + (hi - lo) * 0.618;
      if (dtftMag(h, a, c.rate) < dtftMag(h, b, c.rate))
        hi = b;
      else
        lo = a;
    }
    EXPECT_NEAR(0.5 * (lo + hi), c.notch, 0.05) << c.rate;
    EXPECT_LT(dtftMag(h, 0.5 * (lo + hi), c.rate), 1e-3);
  }
}

// ---------------------------------------------------------------- equalisers, ring modulators, sample and hold

TEST(EqualiserTypes, LowShelfGainAndNeutralSetting) {
  const float x = 0.1f, y = softclip(x);
  Rig boost(74);
  boost.var(1.0f).mix(1.0f).cutoff(0.5f);
  auto out = boost.run(std::vector<float>(44100, x));
  EXPECT_NEAR(out.back(), 9.0f * y, 1e-4);

  auto in = noise(5000, 9);
  for (int t = 74; t <= 78; ++t) {
    Rig flat(t);
    flat.var(0.5f).mix(1.0f).res(0.7f);
    auto o = flat.run(in);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(o[i], softclip(in[i])) << t;
  }
}

TEST(RingModTypes, SquaredOscillatorOnDcHasOnlyEvenComponents) {
  const float rate = 44100.0f;
  Rig one(79), two(80);
  one.var(0.5f).mix(1.0f).cutoff(0.5f);
  two.var(0.5f).mix(1.0f).cutoff(0.5f);
  std::vector<float> dc(1 << 16, 0.5f);
  auto o1 = one.run(dc), o2 = two.run(dc);
  // The oscillator frequency from the zero crossings of the single modulator.
  size_t from = 20000, first = 0, last = 0, count = 0;
  for (size_t i = from + 1; i < o1.size(); ++i)
    if (o1[i - 1] < 0.0f && o1[i] >= 0.0f) {
      if (!count) first = i;
      last = i;
      ++count;
    }
  ASSERT_GT(count, 10u);
  const double fo = rate * (double)(count - 1) / (double)(last - first);
  EXPECT_GT(fo, 200.0);
  EXPECT_LT(fo, 500.0);
  const double a2 = toneAmp(o2, 2.0 * fo, rate, from);
  EXPECT_GT(a2, 0.05);
  EXPECT_LT(toneAmp(o2, fo, rate, from), 1e-3 * a2);
  EXPECT_LT(toneAmp(o2, 3.0 * fo, rate, from), 1e-3 * a2);
  // Mix 0 passes the soft-clipped input.
  Rig dry(80);
  dry.mix(0.0f);
  auto in = noise(1000, 4);
  auto od = dry.run(in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(od[i], softclip(in[i]));
}

TEST(SampleHoldTypes, FullResonanceStepsByOneLevel) {
  Rig r(81);
  r.res(1.0f).mix(1.0f).cutoff(1.0f);
  std::vector<float> ramp(3000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = -1.5f + 3.0f * (float)i / (float)ramp.size();
  auto out = r.run(ramp);
  std::vector<float> levels;
  for (float v : out)
    if (levels.empty() || v != levels.back()) levels.push_back(v);
  ASSERT_GE(levels.size(), 4u);
  for (size_t i = 2; i < levels.size(); ++i) EXPECT_NEAR(levels[i] - levels[i - 1], 0.654806, 1e-5);
  // Type 82 outputs what the hold took away.
  Rig m(82);
  m.res(1.0f).mix(1.0f).cutoff(1.0f);
  auto om = m.run(ramp);
  for (size_t i = 0; i < ramp.size(); ++i) ASSERT_NEAR(om[i], softclip(ramp[i]) - out[i], 1e-6);
}

// ---------------------------------------------------------------- delay networks

TEST(NetworkTypes, CombBankEchoesAtItsEightLengths) {
  Rig r(83);
  r.cutoff(0.5f).res(0.0f).var(1.0f).mix(1.0f).drive(0.0f);
  auto out = r.run(impulse(400, 0.1f));
  const int at[8] = {109, 116, 125, 133, 139, 146, 152, 158};
  std::vector<float> expect(400, 0.0f);
  for (int k : at) expect[k] = 0.0249630f;
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], expect[i], 2e-7) << i;
}

TEST(NetworkTypes, FeedbackAndFreeze) {
  // Resonance 1 feeds back 0.99: the combs keep ringing.
  Rig r(83);
  r.res(1.0f).var(0.0f).mix(1.0f);
  auto out = r.run(impulse(20000, 0.5f));
  double late = 0.0;
  for (size_t i = 15000; i < out.size(); ++i) late = std::max(late, (double)std::fabs(out[i]));
  EXPECT_GT(late, 1e-3);
  EXPECT_LT(late, 1.0);
}

// ---------------------------------------------------------------- ladders, bass, band-reject

TEST(LadderTypes, GermanLowPassAtMixZeroPassesTheInputBitForBit) {
  auto in = noise(5000, 11, 3.0f);
  Rig r(87);
  r.mix(0.0f).res(1.0f).drive(1.0f).cutoff(0.7f);
  auto out = r.run(in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], in[i]);
}

TEST(LadderTypes, FrenchLowPassIsADampedLowPass) {
  const float rate = 88200.0f;
  for (float res : {0.0f, 0.5f, 1.0f}) {
    Rig r(86, 44100.0f, rate);
    r.cutoff(0.4f).res(res).var(0.0f).mix(1.0f);
    std::vector<float> lo(30000), hi(30000);
    for (size_t i = 0; i < lo.size(); ++i) {
      lo[i] = 0.3f * (float)std::sin(2.0 * kPi * 100.0 * (double)i / rate);
      hi[i] = 0.3f * (float)std::sin(2.0 * kPi * 15000.0 * (double)i / rate);
    }
    auto ol = r.run(lo);
    Rig r2(86, 44100.0f, rate);
    r2.cutoff(0.4f).res(res).var(0.0f).mix(1.0f);
    auto oh = r2.run(hi);
    double al = toneAmp(ol, 100.0, rate, 10000), ah = toneAmp(oh, 15000.0, rate, 10000);
    EXPECT_GT(al, 0.02) << res;
    EXPECT_LT(ah, 0.05 * al) << res;
    // Below full resonance the output dies away once the input stops; at
    // resonance 1 the first section oscillates on its own like the other
    // resonant low-passes.
    auto tail = r.run(std::vector<float>(40000, 0.0f));
    double last = 0.0;
    for (size_t i = 30000; i < tail.size(); ++i) last = std::max(last, (double)std::fabs(tail[i]));
    if (res < 1.0f) {
      EXPECT_LT(last, 1e-6) << res;
    }
    EXPECT_LT(last, 1.0) << res;
  }
}

TEST(BandrejectType, RejectsBetweenItsEdges) {
  const float rate = 44100.0f;
  Rig r(92);
  // v = 0.6: edges 0.302 below and above the cutoff, about 17.7 Hz and 3.07 kHz.
  r.cutoff(0.5f).res(0.0f).var(0.6f).mix(1.0f);
  auto h = r.run(impulse(1 << 15, 0.1f));
  for (float& x : h) x /= softclip(0.1f);
  const double centre = 440.0 * std::exp2((12288.0 - 8192.0) / 768.0 - 5.75);
  EXPECT_LT(dtftMag(h, centre, rate), 0.03);
  EXPECT_NEAR(dtftMag(h, 5.0, rate), 1.0, 0.05);
  EXPECT_NEAR(dtftMag(h, 10000.0, rate), 1.0, 0.06);
}

// ---------------------------------------------------------------- formants

TEST(Filter2p, BandPassPeakAndBandwidth) {
  dsp::Filter2p s;
  s.sampleRate = 88200.0f;
  s.f0 = 800.0f;
  s.q = 5.0f;
  s.gain = 1.02f;
  s.update_eq();
  std::vector<float> in = impulse(1 << 15), h(in.size());
  s.process_block(h.data(), in.data(), (long)in.size());
  const double rate = 88200.0;
  EXPECT_NEAR(dtftMag(h, 800.0, rate), 1.02, 1e-4);
  // The -3 dB points on either side.
  auto edge = [&](double lo, double hi) {
    const double target = 1.02 / std::sqrt(2.0);
    bool rising = dtftMag(h, lo, rate) < target;
    for (int k = 0; k < 50; ++k) {
      double mid = 0.5 * (lo + hi);
      if ((dtftMag(h, mid, rate) < target) == rising)
        lo = mid;
      else
        hi = mid;
    }
    return 0.5 * (lo + hi);
  };
  double a = edge(500.0, 800.0), b = edge(800.0, 1200.0);
  EXPECT_NEAR(b - a, 160.0, 0.5);
  EXPECT_NEAR(std::sqrt(a * b), 800.0, 0.5);
}

TEST(Filter2p, UnknownTypeKeepsCoefficientsAndBlocksContinue) {
  dsp::Filter2p s;
  s.f0 = 1000.0f;
  s.q = 2.0f;
  s.update_eq();
  float b0 = s.b0, a1 = s.a1;
  s.type = 4;
  s.f0 = 3000.0f;
  s.update_eq();
  EXPECT_EQ(s.b0, b0);
  EXPECT_EQ(s.a1, a1);
  // Splitting a block anywhere gives the same output.
  s.type = 3;
  s.update_eq();
  dsp::Filter2p t = s;
  auto in = noise(1001, 2);
  std::vector<float> o1(in.size()), o2(in.size());
  s.process_block(o1.data(), in.data(), (long)in.size());
  long cuts[] = {0, 1, 2, 5, 500, 501, 1001};
  for (int k = 0; k + 1 < 7; ++k) t.process_block(&o2[cuts[k]], &in[cuts[k]], cuts[k + 1] - cuts[k]);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(o1[i], o2[i]);
}

TEST(FormantTypes, VowelAndVoiceSelection) {
  struct Case {
    int type;
    float c, v;
    std::vector<float> centres;
  };
  // clang-format off
    const Case cases[] = {
        {89, 0.0f, 1.0f, {800, 1150, 2900, 3900, 4950}},     // Soprano, first vowel
        {89, 1.0f, 0.0f, {350, 600, 2400, 2675, 2950}},      // Bass, fifth vowel
        {90, 0.0f, 1.0f, {555, 4800, 5550}},                  // helium only at v = 1
        {90, 1.0f, 0.0f, {570, 850, 2400}},                   // MAN, sixth vowel
        {91, 0.0f, 0.0f, {519 / 8.0f, 1407 / 8.0f, 5233 / 8.0f, 6128 / 8.0f}},
        // Halfway between two vowels and two voices: the mean of four table entries.
        {89, 0.125f, 0.875f, {0.25f * (800 + 350 + 800 + 400)}},               // Soprano/Alto, vowels 0/1
        {90, 0.1f, 0.5f, {0.25f * (300 + 430 + 370 + 530)}},                   // Woman/Child, vowels 0/1
        // Vowels 1 and 2 half each, scaled by 0.125 + 1.875 * 0.49.
        {91, 0.3f, 0.5f, {0.5f * (715 + 895) * 1.04375f, 0.5f * (1421 + 1475) * 1.04375f}},
    };
  // clang-format on
  for (const Case& c : cases) {
    Rig r(c.type, 44100.0f, 88200.0f);
    r.cutoff(c.c).var(c.v).res(0.0f).drive(0.0f);
    r.run(noise(64, 1));
    for (size_t k = 0; k < c.centres.size(); ++k) {
      EXPECT_NEAR(r.filter->formant[k]->f0, c.centres[k], 1e-3 * c.centres[k]) << c.type << " " << k;
      EXPECT_FLOAT_EQ(r.filter->formant[k]->gain, 1.02f);
    }
  }
  // Resonance 0: each section twice as wide as the table's bandwidth (q = F / 2W).
  Rig r(89, 44100.0f, 88200.0f);
  r.cutoff(0.0f).var(1.0f).res(0.0f);
  r.run(noise(64, 1));
  const float widths[5] = {80, 90, 120, 130, 140}, centres[5] = {800, 1150, 2900, 3900, 4950};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.filter->formant[k]->q, centres[k] / (2.0f * widths[k]), 1e-5);
}

TEST(FormantTypes, OutOfRangeParametersStayInsideTheTables) {
  const float odd[] = {NAN, INFINITY, -INFINITY, -1e30f, 1e30f, -0.5f, 1.5f, 0.9999999f, 1.0f};
  for (int t = 89; t <= 91; ++t)
    for (float c : odd)
      for (float v : odd) {
        Rig r(t, 44100.0f, 88200.0f);
        r.cutoff(c).var(v);
        auto out = r.run(noise(64, 1));
        for (int k = 0; k < 5; ++k) {
          ASSERT_TRUE(std::isfinite(r.filter->formant[k]->f0)) << t << " " << c << " " << v;
          ASSERT_GT(r.filter->formant[k]->f0, 0.0f);
          ASSERT_LT(r.filter->formant[k]->f0, 44100.0f);
        }
        for (float o : out) ASSERT_TRUE(std::isfinite(o));
      }
}

TEST(FormantTypes, LongShortAndInPlaceBlocks) {
  const long big = 40000;
  auto in = noise(big, 6);
  for (int t = 89; t <= 91; ++t) {
    // One block longer than the scratch buffers equals the same signal in two blocks.
    Rig a(t, 44100.0f, 88200.0f), b(t, 44100.0f, 88200.0f);
    a.mix(0.6f).cutoff(0.3f);
    b.mix(0.6f).cutoff(0.3f);
    std::vector<float> oa(big), ob(big);
    a.filter->processBuffer(a.p, in.data(), oa.data(), big);
    b.filter->processBuffer(b.p, in.data(), ob.data(), 20000);
    b.filter->processBuffer(b.p, in.data() + 20000, ob.data() + 20000, big - 20000);
    for (long i = 0; i < big; ++i) ASSERT_EQ(oa[i], ob[i]) << t << " " << i;

    // In place the dry part is still the input.
    Rig c(t, 44100.0f, 88200.0f);
    c.mix(0.6f).cutoff(0.3f);
    std::vector<float> io(in.begin(), in.begin() + 5000);
    c.filter->processBuffer(c.p, io.data(), io.data(), 5000);
    Rig d(t, 44100.0f, 88200.0f);
    d.mix(0.6f).cutoff(0.3f);
    std::vector<float> od(5000);
    d.filter->processBuffer(d.p, in.data(), od.data(), 5000);
    for (long i = 0; i < 5000; ++i) ASSERT_EQ(io[i], od[i]) << t << " " << i;

    // Empty and negative counts write nothing.
    std::vector<float> guard(16, 7.0f);
    for (long n : {0L, -1L, -100000L}) {
      c.filter->processBuffer(c.p, guard.data(), guard.data(), n);
      for (float g : guard) ASSERT_EQ(g, 7.0f);
    }
  }
}

TEST(FormantTypes, MixOneIsThePlainSumOfTheSections) {
  Rig r(89, 44100.0f, 88200.0f);
  r.mix(1.0f).cutoff(0.2f).var(0.4f).res(0.3f);
  auto in = noise(3000, 8);
  auto out = r.run(in, 3000);
  // The same sum from the sections' own settings.
  std::vector<dsp::Filter2p> s;
  for (int k = 0; k < 5; ++k) {
    s.push_back(*r.filter->formant[k]);
    s.back().clear_history();
  }
  std::vector<float> sum(in.size(), 0.0f), part(in.size());
  for (auto& sec : s) {
    sec.process_block(part.data(), in.data(), (long)in.size());
    for (size_t i = 0; i < in.size(); ++i) sum[i] += part[i];
  }
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], sum[i]);
}

// ---------------------------------------------------------------- further edges

TEST(NetworkTypes, ResonanceAboveOneOverPoint99FreezesTheLines) {
  // Two filters with the same history, then frozen and fed different inputs:
  // a frozen network ignores its input and recirculates what it holds.
  auto noiseA = noise(5000, 21), noiseB = noise(3000, 22), noiseC = noise(3000, 23);
  for (int t : {83, 85}) {
    Rig a(t), b(t);
    a.res(0.5f).var(0.3f).mix(1.0f);
    b.res(0.5f).var(0.3f).mix(1.0f);
    a.run(noiseA);
    b.run(noiseA);
    a.res(1.02f);
    b.res(1.02f);
    auto oa = a.run(noiseB), ob = b.run(noiseC);
    double energy = 0.0;
    for (size_t i = 0; i < oa.size(); ++i) {
      ASSERT_EQ(oa[i], ob[i]) << t << " " << i;
      energy += oa[i] * oa[i];
    }
    EXPECT_GT(energy, 1e-3) << t;
  }
}

TEST(SampleHoldTypes, TopResonanceRowHoldsOneLevel) {
  // Row 24575 (resonance 1.2): trunc(y + 0.5), so 1 for y >= 0.5 and 0 otherwise.
  Rig r(81);
  r.res(1.2f).mix(1.0f).cutoff(1.0f);
  std::vector<float> ramp(2000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = -1.5f + 3.0f * (float)i / (float)ramp.size();
  auto out = r.run(ramp);
  for (size_t i = 2; i < ramp.size(); ++i) {
    ASSERT_TRUE(out[i] == 0.0f || out[i] == 1.0f) << i;
    if (softclip(ramp[i - 2]) >= 0.51f) {
      ASSERT_EQ(out[i], 1.0f) << i;
    }
    if (softclip(ramp[i]) < 0.49f) {
      ASSERT_EQ(out[i], 0.0f) << i;
    }
  }
}

TEST(EqualiserTypes, FullCutRemovesTheBand) {
  // v = 0: the low equalisers turn into high-passes (no DC), the high ones into low-passes.
  const float x = 0.1f;
  for (int t : {74, 75}) {
    Rig r(t);
    r.var(0.0f).mix(1.0f).cutoff(0.5f);
    auto out = r.run(std::vector<float>(20000, x));
    EXPECT_NEAR(out.back(), 0.0f, 1e-4) << t;
  }
  for (int t : {77, 78}) {
    Rig r(t);
    r.var(0.0f).mix(1.0f).cutoff(0.5f);
    auto out = r.run(std::vector<float>(20000, x));
    EXPECT_NEAR(out.back(), softclip(x), 1e-4) << t;
  }
}

TEST(LadderTypes, GermanLowPassIgnoresTheVariableParameter) {
  auto in = noise(4000, 31);
  Rig a(87), b(87);
  a.var(0.0f).res(0.8f).cutoff(0.4f).mix(0.7f);
  b.var(1.0f).res(0.8f).cutoff(0.4f).mix(0.7f);
  auto oa = a.run(in), ob = b.run(in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(oa[i], ob[i]);
}

// The ladder equations as they stand, every quotient a single-precision division
// and tanh(z)/z in double. The filter forms t / (1 + g t) in double instead, so
// the two agree to rounding, not bit for bit.
struct GermanLadderModel {
  float s[4] = {0, 0, 0, 0}, prev = 0;
  static float T(float z) {
    const double z2 = (double)z * (double)z;
    return (float)((z2 * z2 + 105.0 * z2 + 945.0) / (15.0 * z2 * z2 + 420.0 * z2 + 945.0));
  }
  float step(float x, float d, float g, float k, float wet, float dry) {
    const float y = softclip(d * x);
    const float a = 0.5f * (prev + y);
    prev = y;
    const float t0 = T(s[0]), t1 = T(s[1]), t2 = T(s[2]), t3 = T(s[3]), tu = T(a - k * s[3]);
    const float G3 = g * t2 / ((1 + g * t2) * (1 + g * t3));
    const float G2 = G3 * g * t1 / (1 + g * t1);
    const float G1 = G2 * g * t0 / (1 + g * t0);
    const float G0 = G1 * g * tu;
    const float y4 = (G0 * y + G1 * s[0] + G2 * s[1] + G3 * s[2] + s[3] / (1 + g * t3)) / (1 + k * G0);
    const float p0 = (y - k * y4) * tu;
    const float p1 = (g * p0 + s[0]) * t0 / (1 + g * t0);
    const float p2 = (g * p1 + s[1]) * t1 / (1 + g * t1);
    const float p3 = (g * p2 + s[2]) * t2 / (1 + g * t2);
    s[0] = s[0] + 2 * g * (p0 - p1);
    s[1] = s[1] + 2 * g * (p1 - p2);
    s[2] = s[2] + 2 * g * (p2 - p3);
    s[3] = s[3] + 2 * g * (p3 - t3 * y4);
    return y4 * wet + x * dry;
  }
};

TEST(LadderTypes, GermanLowPassFollowsTheLadderEquations) {
  struct Case {
    float cutoff, res, drive, mix;
  };
  const Case cases[] = {{0.5f, 0.0f, 0.0f, 1.0f},
                        {0.3f, 0.6f, 0.5f, 0.8f},
                        {0.7f, 0.95f, -0.3f, 1.0f},
                        {0.1f, 1.0f, 1.0f, 0.5f},
                        {0.9f, 0.3f, 0.0f, 1.0f}};
  auto in = noise(6000, 51);
  for (const Case& c : cases) {
    Rig r(87, 44100.0f, 88200.0f);
    r.cutoff(c.cutoff).res(c.res).drive(c.drive).mix(c.mix);
    auto out = r.run(in, 24);
    const VGlobalCoeffs& t = *r.table;
    const float row = std::min(std::max(8192.0f * c.cutoff + 7393.2803f, 0.0f), 24575.0f) + 0.5f;
    const float g = std::min(std::max(std::tan(2.0943952f * t.svf[(int)row].f), 0.0f), 1.0f);
    const float k = 4.4444447f * c.res;
    const float dc = std::min(std::max(c.drive, -1.0f), 1.0f) + 1.0f;
    const float d = dc * dc * dc * dc;
    GermanLadderModel m;
    double wetEnergy = 0.0;
    for (size_t i = 0; i < in.size(); ++i) {
      const float e = m.step(in[i], d, g, k, c.mix, 1.0f - c.mix);
      ASSERT_NEAR(out[i], e, 1e-5) << c.cutoff << " " << c.res << " at " << i;
      wetEnergy += (double)(e - (1.0f - c.mix) * in[i]) * (e - (1.0f - c.mix) * in[i]);
    }
    EXPECT_GT(wetEnergy, 1.0) << c.cutoff << " " << c.res;
  }
}

TEST(FormantTypes, DirectCallWithNonFiniteValuesStaysInsideTheTables) {
  Rig r(91, 44100.0f, 88200.0f);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    r.filter->setFormantTWBParams(bad, bad, bad);
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(std::isfinite(r.filter->formant[k]->f0));
      ASSERT_TRUE(std::isfinite(r.filter->formant[k]->b0));
      ASSERT_TRUE(std::isfinite(r.filter->formant[k]->a1));
    }
  }
}

TEST(SampleHoldTypes, TopCutoffHoldsEverySample) {
  // At the top row the increment is 1: a new value on every sample, here with
  // 4194304 levels (resonance 0), so the output is y to within half a level above
  // zero; below zero trunc(L y + 0.5) rounds toward zero, up to 1.5 levels off.
  Rig r(81);
  r.cutoff(2.0f).res(0.0f).mix(1.0f);
  auto in = noise(2000, 41);
  auto out = r.run(in);
  const double level = 1.0 / 4194304.0;
  for (size_t i = 0; i < in.size(); ++i) {
    const double y = softclip(in[i]);
    ASSERT_NEAR(out[i], y, (y >= 0.0 ? 0.5 : 1.5) * level + 1e-7) << i;
  }
}

TEST(CombTypes, CutoffBelowNoteZeroKeepsTheLongestDelay) {
  auto in = noise(20000, 42);
  // Types whose filters do not follow the cutoff (1 Hz DC blocker only).
  for (int t : {42, 43, 50, 51}) {
    Rig a(t), b(t);
    a.cutoff(0.0f).res(0.7f);
    b.cutoff(-0.8f).res(0.7f);
    auto oa = a.run(in), ob = b.run(in);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(oa[i], ob[i]) << t << " " << i;
  }
}
