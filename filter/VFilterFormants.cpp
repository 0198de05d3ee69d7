// Types 89-91: parallel band-passes on the formants of a vowel. The cutoff picks
// the vowel, the variable parameter the voice, the resonance the sharpness.
#include <cmath>
#include <cstring>

#include "filter/Filter2p.h"
#include "filter/FormantTables.h"
#include "filter/VFilter.h"
#include "filter/VFilterBlocks.h"

using namespace vfb;

namespace {

// Position x (already inside [0, last]) as an index and the fraction above it.
struct Pos {
  int i;
  float frac;
};
inline Pos splitPosition(float x, int last) {
  float fl = std::floor(x);
  int i = (int)fl;
  if (i < 0) i = 0;
  if (i > last) i = last;
  return {i, x - (float)i};
}

// Sets one band-pass: gain follows the drive, q the resonance.
void setSection(dsp::Filter2p& s, float drive, float F, float W, float r) {
  s.gain = drive + 0.02f;
  s.f0 = F;
  s.q = F * (r + 0.5f) / W;
  s.update_eq();
}

// Bilinear blend over two voices and two vowels. A pair partner of weight 0 is
// never read, so an order-table entry that names a voice past the table (the
// second voice of Formant-II at v = 1) stays unread.
template <class Rec>
void blendFormants(const Rec* voices, int voiceCount, const int* order, int orderLen, Pos vowel, Pos voice, float* F,
                   float* W) {
  const int v1 = order[voice.i], v2 = order[(voice.i + 1) % orderLen];
  const int w1 = order[vowel.i], w2 = order[(vowel.i + 1) % orderLen];
  const float fa = vowel.frac, fv = voice.frac;
  const Rec& A = voices[v1 < voiceCount ? v1 : voiceCount - 1];
  const Rec& B = voices[v2 < voiceCount ? v2 : voiceCount - 1];
  const int vw1 = w1 < Rec::kVowels ? w1 : Rec::kVowels - 1;
  const int vw2 = w2 < Rec::kVowels ? w2 : Rec::kVowels - 1;
  const float k00 = (1.0f - fa) * (1.0f - fv), k01 = fa * (1.0f - fv);
  const float k10 = (1.0f - fa) * fv, k11 = fa * fv;
  for (int k = 0; k < Rec::kFormants; ++k) {
    float f = k00 * A.freq(vw1, k), w = k00 * A.width(vw1, k);
    if (k01 != 0.0f) {
      f = f + k01 * A.freq(vw2, k);
      w = w + k01 * A.width(vw2, k);
    }
    if (k10 != 0.0f) {
      f = f + k10 * B.freq(vw1, k);
      w = w + k10 * B.width(vw1, k);
    }
    if (k11 != 0.0f) {
      f = f + k11 * B.freq(vw2, k);
      w = w + k11 * B.width(vw2, k);
    }
    F[k] = f;
    W[k] = w;
  }
}

// Number of band-passes of each formant type.
inline int sectionCount(int64_t type) { return type == 89 ? 5 : type == 90 ? 3 : 4; }

}  // namespace

void VFilter::setFormant(const float* p, bool typeChanged) {
  const float c = clampf(p[3], 0.0f, 1.0f);
  const float v = clampf(p[5], 0.0f, 1.0f);
  // A negative resonance would give the band-passes negative damping.
  const float r = clampf(p[4], 0.0f, 1e6f);
  float F[5], W[5];
  const float span = std::fabs(c) + 1.0f - std::fabs(c - 1.0f);  // 2c
  if (type == 89) {
    const Pos vowel = splitPosition(2.0f * span, 4);
    const Pos voice = splitPosition(4.0f - 4.0f * v, 4);  // 0 Bass .. 1 Soprano
    blendFormants(VOICE_LIST, kVoiceCount, kVowelOrderI, 10, vowel, voice, F, W);
  } else if (type == 90) {
    const Pos vowel = splitPosition(2.5f * span, 5);
    const Pos voice = splitPosition(3.0f * v, 3);  // MAN .. helium
    blendFormants(FRMNT_VOICE_LIST, kFrmntVoiceCount, kVowelOrderII, 11, vowel, voice, F, W);
  } else {
    setFormantTWBParams(c, v, r);
  }
  if (type != 91)
    for (int k = 0; k < sectionCount(type); ++k) setSection(*formant[k], drive, F[k], W[k], r);
  setWetDry(*this, p[6]);
}

// Formant-III: one voice whose vowel frequencies are scaled by 0.125 .. 1.96 with
// the variable parameter; the bandwidths are not scaled.
void VFilter::setFormantTWBParams(float cutoff, float variable, float resonance) {
  const float c = clampf(cutoff, 0.0f, 1.0f);
  const float v = clampf(variable, 0.0f, 1.0f);
  const float r = clampf(resonance, 0.0f, 1e6f);
  const Pos vowel = splitPosition(2.5f * (std::fabs(c) + 1.0f - std::fabs(c - 1.0f)), 5);
  const int w1 = kVowelOrderIII[vowel.i], w2 = kVowelOrderIII[(vowel.i + 1) % 6];
  const double fa = vowel.frac;
  const float s = (float)((double)v * 0.98);
  const double fs = s - std::floor(s);
  const double W0 = 2.0 * fs * (1.0 - fa) + 0.125 * (1.0 - fs) * (1.0 - fa);
  const double W1 = 2.0 * fs * fa + 0.125 * (1.0 - fs) * fa;
  const Frmnt3VoiceRecord& voice = FRMNT3_VOICE_LIST[0];
  const float fa32 = vowel.frac;
  for (int k = 0; k < Frmnt3VoiceRecord::kFormants; ++k) {
    const float F = (float)(voice.freq(w1, k) * W0 + voice.freq(w2, k) * W1);
    const float W = voice.width(w1, k) * (1.0f - fa32) + voice.width(w2, k) * fa32;
    setSection(*formant[k], drive, F, W, r);
  }
}

// The raw input (no drive, no clip) runs through every section; the sum is the
// wet signal. The dry signal comes from the copy in scratch1, so the mix is
// right when out is the input buffer. processBuffer hands at most kMaxBlock.
void VFilter::processFormant(const float* in, float* out, long n) {
  if (n <= 0) return;
  if (n > kMaxBlock) n = kMaxBlock;
  std::memcpy(scratch1, in, sizeof(float) * (size_t)n);
  std::memset(out, 0, sizeof(float) * (size_t)n);
  const int count = sectionCount(type);
  for (int k = 0; k < count; ++k) {
    formant[k]->process_block(scratch2, scratch1, n);
    for (long i = 0; i < n; ++i) out[i] = out[i] + scratch2[i];
  }
  if (wet < 1.0f) {
    const float wt = wet, dr = dry;
    for (long i = 0; i < n; ++i) out[i] = out[i] * wt + scratch1[i] * dr;
  }
}
