/*
 * Allpass building blocks and a half-band low-pass made from them. CAllPassFilter is one
 * second-order section in z^2, CAllPassFilterCascade owns heap-allocated sections and runs them in
 * series, and CHalfBandFilter owns two cascades whose coefficients come from a table keyed by
 * order and steepness. The half-band output averages branch A's current output with branch B's
 * output from the previous sample, which supplies the z^-1.
 */
#include "filter/FilterUtils.h"

TovinSVF::TovinSVF(float, int) : state{0, 0, 0, 0, 0, 0}, settings{4422.0f, 0.05f, 50.0f, 256.0f, 0.15f, 0.01f, 2.0f} {}

CAllPassFilter::CAllPassFilter(float coefficient) : coef(coefficient), xHist{0, 0, 0}, yHist{0, 0, 0} {}

// The histories shift before the new value is computed, so index 2 holds the sample two steps
// back: y[n] = (x[n] - y[n-2]) coef + x[n-2].
float CAllPassFilter::process(float x) {
  xHist[2] = xHist[1];
  xHist[1] = xHist[0];
  xHist[0] = x;
  yHist[2] = yHist[1];
  yHist[1] = yHist[0];
  yHist[0] = (x - yHist[2]) * coef + xHist[2];
  return yHist[0];
}

// A negative n is clamped to 0. coefs must hold n values, and each section is allocated with new
// and owned by the cascade.
CAllPassFilterCascade::CAllPassFilterCascade(const float* coefs, int n) : sections(nullptr), count(n > 0 ? n : 0) {
  if (count > 0) {
    sections = new CAllPassFilter*[count];
    for (int i = 0; i < count; ++i) sections[i] = new CAllPassFilter(coefs[i]);
  }
}

CAllPassFilterCascade::~CAllPassFilterCascade() {
  // Each section is deleted before the pointer array holding it.
  for (int i = 0; i < count; ++i) delete sections[i];
  delete[] sections;
}

float CAllPassFilterCascade::process(float x) {
  for (int i = 0; i < count; ++i) x = sections[i]->process(x);
  return x;
}

namespace {

// Only the first order / 2 entries of a and b are used; the rest are zero-filled.
struct HalfBandSet {
  int order;
  bool steep;
  float a[6];
  float b[6];
};

// clang-format off
const HalfBandSet kSets[] = {
    {4, true, {0.120732121f, 0.663202047f}, {0.390362173f, 0.890786827f}},
    {6, true, {0.127141416f, 0.652824581f, 0.917694271f}, {0.400567889f, 0.820416391f, 0.976311445f}},
    {8, true, {0.077115081f, 0.482070625f, 0.796820462f, 0.941251457f},
     {0.265968531f, 0.665104151f, 0.88410151f, 0.982005417f}},
    {10, true, {0.051457617f, 0.35978657f, 0.672547579f, 0.85908848f, 0.954020977f},
     {0.186219066f, 0.529951394f, 0.781025767f, 0.91418159f, 0.985475004f}},
    {12, true, {0.036681503f, 0.274631768f, 0.561098993f, 0.769741833f, 0.89226079f, 0.962094545f},
     {0.136547625f, 0.423138618f, 0.677540064f, 0.839889646f, 0.931541979f, 0.987816393f}},
    {4, false, {0.079866424f, 0.545353651f}, {0.283829331f, 0.834411919f}},
    {6, false, {0.060297392f, 0.412590712f, 0.772715628f}, {0.21597144f, 0.604358613f, 0.92388612f}},
    {8, false, {0.035832789f, 0.272040129f, 0.572057188f, 0.827124774f},
     {0.13409014f, 0.42432487f, 0.706292152f, 0.941503108f}},
    {10, false, {0.023668313f, 0.189894766f, 0.431573182f, 0.663202047f, 0.860015571f},
     {0.090565562f, 0.307857573f, 0.55167824f, 0.765214682f, 0.952477276f}},
    // The fourth B coefficient is 0.63296095: the sets rise from section to
    // section, and 0.063296095 would leave only a few dB of stopband.
    {12, false, {0.016774667f, 0.139021486f, 0.332501113f, 0.537661076f, 0.721418381f, 0.882185817f},
     {0.065013193f, 0.230941296f, 0.436494231f, 0.63296095f, 0.803780854f, 0.959968746f}},
};
// clang-format on

const float kOneA[1] = {0.236471027f};
const float kOneB[1] = {0.71454215f};

}  // namespace

// The first set matching both order and steep is used. With no match, such as order 7, each branch
// falls back to a single section.
CHalfBandFilter::CHalfBandFilter(int order, bool steep) : cascadeA(nullptr), cascadeB(nullptr), oldOut(0.0f) {
  for (const HalfBandSet& s : kSets) {
    if (s.order == order && s.steep == steep) {
      // Each branch gets order / 2 sections; order 8 gives four per branch.
      cascadeA = new CAllPassFilterCascade(s.a, order / 2);
      cascadeB = new CAllPassFilterCascade(s.b, order / 2);
      return;
    }
  }
  cascadeA = new CAllPassFilterCascade(kOneA, 1);
  cascadeB = new CAllPassFilterCascade(kOneB, 1);
}

CHalfBandFilter::~CHalfBandFilter() {
  delete cascadeA;
  delete cascadeB;
}

float CHalfBandFilter::process(float x) {
  const float a = cascadeA->process(x);
  const float b = cascadeB->process(x);
  // oldOut is branch B's output from the previous call, so B's contribution is delayed by one
  // sample.
  const float result = 0.5f * (a + oldOut);
  oldOut = b;
  return result;
}
