// The audio block: crossover, 12-sample sub-blocks of modulation, the 2x-oversampled
// filter, dry/wet mix, pan law, volume, and the values and scope rings the editor shows.
#include "engine/AudioPath.h"

#include <emmintrin.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/ScopeRings.h"
#include "engine/VortrelDSP.h"

#include "engine/SafeIndex.h"
#include "filter/Denormals.h"
#include "filter/RunawayGuard.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

constexpr int kSubBlock = AudioPath::kSubBlock;
// Host blocks are worked through in spans that fit the band buffers. A whole number of
// sub-blocks per span keeps the sub-block boundaries where one long block puts them.
constexpr int kSpanFrames = (kBandBufferSize / kSubBlock) * kSubBlock;
// At fast LFO rates the scope index can jump across most of the ring in one sample; only
// this many ring entries per sample are filled, those nearest the new index.
constexpr int kScopeFillPerSample = 256;
// A crossover change: the new sections run unheard for this many time constants of their
// poles (their start from silence has then fallen below 0.3 %), then fade in over kXovFadeSeconds.
constexpr double kXovSettleTimeConstants = 8.0;
constexpr double kXovFadeSeconds = 0.01;
// The smallest distance of a crossover pole from z = 1 that the direct form is used at (see
// Crossover::design).
constexpr float kNearestDirectPole = 0.01f;

// A count of frames worked out in double, held to what an int counts. Only rates far past any
// host's reach it (the settling at 20 Hz from about 3e10 Hz, the fade's 10 ms from about
// 2e11 Hz); there the change takes less time than it would.
inline int framesCounted(double frames) { return frames < (double)INT_MAX ? (int)frames : INT_MAX; }

// A NaN (from a host's parameter value) clamps to 0, so it can neither reach a conversion to
// int nor stay in a smoothed value.
inline float clamp01Or0(float v) { return vortrel::clamp01(v, 0.0f); }

inline int safeRingIndex(int i) { return i < 0 ? 0 : i >= kEnvTableSize ? kEnvTableSize - 1 : i; }

// A host input sample that is not finite (NaN, an infinity) enters the path as silence: past
// the entry it would stay in every recursive state it reached (the crossover's, the samplers',
// the filters' and their delay lines) and in the scope rings. Every finite sample passes bit
// for bit: x - x is 0 for it alone.
inline float finiteOrSilence(float x) { return x - x == 0.0f ? x : 0.0f; }
inline __m128 finiteOrSilence(__m128 x) { return _mm_and_ps(x, _mm_cmpeq_ps(_mm_sub_ps(x, x), _mm_setzero_ps())); }

// The same over n samples in place; each sample is read before it is written.
void keepFinite(float* x, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(x + i, finiteOrSilence(_mm_loadu_ps(x + i)));
  for (; i < n; i++) x[i] = finiteOrSilence(x[i]);
}

// One step of the pan or volume smoothing toward target: a one-pole step of coefficient k
// that snaps once within 1e-8, or at once when smoothing is off.
inline void smoothToward(float& s, float target, float k, bool smoothing) {
  if (smoothing) {
    s += (target - s) * k;
    // Seldom taken: as a predicted branch (the empty statement keeps the compiler from turning
    // it into a select) it stays off the recursion's dependent path.
    if (__builtin_expect(std::fabs(target - s) < 1e-8f, 0)) {
      __asm__ volatile("");
      s = target;
    }
  } else {
    s = target;
  }
}

// The pan law's gains for smoothed pan positions p: q (1.8317830562591553 - 0.8317830562591553 q)
// times 1.413 in double, q = 1 - p for the left channel and p for the right; two positions at
// a time, each with the same double operations in the same order.
void panLaw(const float* p, float* gainL, float* gainR, int n) {
  const __m128d one = _mm_set1_pd(1.0), a = _mm_set1_pd(1.8317830562591553), b = _mm_set1_pd(0.8317830562591553),
                scale = _mm_set1_pd(1.4129999876022339);
  auto law = [&](__m128d q) {
    return _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(a, q), _mm_mul_pd(_mm_mul_pd(b, q), q)), scale));
  };
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d qR = _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p + i)));
    _mm_storel_pi(reinterpret_cast<__m64*>(gainL + i), law(_mm_sub_pd(one, qR)));
    _mm_storel_pi(reinterpret_cast<__m64*>(gainR + i), law(qR));
  }
  if (i < n) {
    const __m128d qR = _mm_cvtps_pd(_mm_load_ss(p + i));
    _mm_store_ss(gainL + i, law(_mm_sub_pd(one, qR)));
    _mm_store_ss(gainR + i, law(qR));
  }
}

struct XovOut {
  float lp, hp;
};

inline XovOut runSection(XovSection& s, float x) {
  XovOut o;
  o.lp = s.lpB0 * x + s.lpS1;
  const float lpS2 = s.lpB2 * x - s.a2 * o.lp;
  s.lpS1 = vortrel::flushCrossoverState(s.lpB1 * x + s.lpS2 - s.a1 * o.lp);
  s.lpS2 = lpS2;
  o.hp = s.hpB0 * x + s.hpS1;
  const float hpS2 = s.hpB2 * x - s.a2 * o.hp;
  s.hpS1 = vortrel::flushCrossoverState(s.hpB1 * x + s.hpS2 - s.a1 * o.hp);
  s.hpS2 = hpS2;
  s.lastLp = o.lp;
  s.lastHp = o.hp;
  return o;
}

// One first-order low-pass stage on its state s (a trapezoidal integrator): the bilinear
// transform of w / (p + w), prewarped as the pair is, for step = 2t / (1 + t). The state moves
// by step times its distance from the input, the output by half that; x minus the output is
// the matching high-pass.
inline float stageLowPass(float x, float& s, float step) {
  const float w = (x - s) * step;
  const float y = s + 0.5f * w;
  s = vortrel::flushState(s + w);
  return y;
}

// The pair as stages: each band is two of its first-order stages in a row.
inline XovOut runStages(XovSection& s, float x) {
  const float low = stageLowPass(x, s.splitS, s.stageStep);
  const float high = x - low;
  XovOut o;
  o.lp = stageLowPass(low, s.lowS, s.stageStep);
  o.hp = high - stageLowPass(high, s.highS, s.stageStep);
  s.lastLp = o.lp;
  s.lastHp = o.hp;
  return o;
}

inline XovOut runPair(XovSection& s, float x) { return s.stages ? runStages(s, x) : runSection(s, x); }

}  // namespace

Crossover::Crossover() {
  for (float*& b : band) {
    b = static_cast<float*>(std::calloc(kBandBufferSize, sizeof(float)));
    if (!b) throw std::bad_alloc();
  }
}

Crossover::~Crossover() {
  for (float* b : band) std::free(b);
}

// Both bands have a double pole at 1 - d, d = 2t / (1 + t) with t = tan(pi f / rate), so
// about 2 pi f / rate. The direct form holds d only as 1 + a1 + a2 = d^2, and rounding a1 and
// a2 to float moves that sum by up to about 2e-7: at d = 1e-3 (20 Hz at 192 kHz) the low band's
// gain is a fifth off, and below about 4e-4 a pole can leave the unit circle. At a d of at
// least kNearestDirectPole each band of the direct form stays within 0.002 of the design (1.7e-3
// at worst, at any rate from 44 kHz to 2 MHz). Below it the pair runs as stages, whose step is
// d itself, which rounding moves only by a part in 1e7: the frequency then moves by as little,
// the low band passes DC at exactly 1, and every stage is stable at any rate.
void Crossover::design(XovSection& l, XovSection& r, float v, float rate) {
  float f = mapper.setAndGetValue(v);
  if (!(f >= 20.0f)) f = 20.0f;
  if (f > 20000.0f) f = 20000.0f;
  const float t = std::tan(3.142857f * f / rate);
  const float K = 6.285714f / t;
  const float stageStep = 2.0f * t / (1.0f + t);
  const float KSq = K * K;
  const float n = 1.0f / (KSq + 39.5102f + 12.571428f * K);
  for (XovSection* s : {&l, &r}) {
    s->lpB0 = 39.5102f * n;
    s->lpB1 = 79.0204f * n;
    s->lpB2 = 39.5102f * n;
    s->hpB0 = KSq * n;
    s->hpB1 = -2.0f * KSq * n;
    s->hpB2 = KSq * n;
    s->a1 = (79.0204f - 2.0f * KSq) * n;
    s->a2 = (39.5102f - 12.571428f * K + KSq) * n;
    s->twoPi = 6.285714f;
    s->twoPiSq = 39.5102f;
    s->twoTwoPiSq = 79.0204f;
    s->K = K;
    s->KSq = KSq;
    s->twoKSq = 2.0f * KSq;
    s->fourPiK = 12.571428f * K;
    s->norm = n;
    s->piF = 3.142857f * f;
    s->rate = rate;
    s->stageStep = stageStep;
    s->stages = stageStep < kNearestDirectPole;
  }
}

namespace {

void clearState(XovSection& s) {
  s.lpS1 = s.lpS2 = s.hpS1 = s.hpS2 = s.lastLp = s.lastHp = 0.0f;
  s.splitS = s.lowS = s.highS = 0.0f;
}

bool finiteState(const XovSection& s) {
  for (float v : {s.lpS1, s.lpS2, s.hpS1, s.hpS2, s.lastLp, s.lastHp, s.splitS, s.lowS, s.highS})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

void Crossover::reset(float rate) { restartAt(freq, rate); }

void Crossover::restartAt(float f, float rate) {
  designedFreq_ = f;
  design(left, right, f, rate);
  clearState(left);
  clearState(right);
  holdsSignal_ = false;
  fadeLength_ = 0;
}

void Crossover::beginBlock(float rate) {
  const float want = freq;
  if (!on) {
    // Sections that do not run take a new frequency at once, without the state of another
    // design: switched on, they start from silence.
    if (want != designedFreq_ || changing()) restartAt(want, rate);
    return;
  }
  if (changing() || want == designedFreq_) return;
  if (!holdsSignal_) {
    // Nothing has run through the sections yet: their state is zero under any design.
    designedFreq_ = want;
    design(left, right, want, rate);
    return;
  }
  nextFreq_ = want;
  design(nextLeft_, nextRight_, want, rate);
  clearState(nextLeft_);
  clearState(nextRight_);
  // The slower of the new pair's two equal poles sets how long its start takes to die away.
  const double pole = nextLeft_.stages ? 1.0 - (double)nextLeft_.stageStep : std::fabs((double)nextLeft_.a1) * 0.5;
  const double timeConstant = pole < 1.0 ? -1.0 / std::log(pole > 1e-9 ? pole : 1e-9) : 1e6;
  settleLeft_ = framesCounted(std::ceil(std::min(kXovSettleTimeConstants * timeConstant, (double)rate)));
  fadeDone_ = 0;
  fadeLength_ = std::max(1, framesCounted(std::round(kXovFadeSeconds * (double)rate)));
}

void Crossover::finishChange() {
  left = nextLeft_;
  right = nextRight_;
  designedFreq_ = nextFreq_;
  fadeLength_ = 0;
}

namespace {

inline XovOut fade(const XovOut& from, const XovOut& to, float t) {
  return {from.lp + t * (to.lp - from.lp), from.hp + t * (to.hp - from.hp)};
}

// The processed band goes to the output, the other one (the high band negated) to the buffer.
inline void putBands(const XovOut& y, bool invert, float& out, float& band) {
  if (invert) {
    out = -y.hp;
    band = y.lp;
  } else {
    out = y.lp;
    band = -y.hp;
  }
}

// The four sections of a stereo pair side by side in one register: left low, left high, right
// low, right high. Each lane computes exactly what runSection computes for its section.
typedef float Quad __attribute__((vector_size(16)));

inline Quad quadOf(const XovSection& l, const XovSection& r, float XovSection::*lp, float XovSection::*hp) {
  return Quad{l.*lp, l.*hp, r.*lp, r.*hp};
}

inline void storeQuad(Quad v, XovSection& l, XovSection& r, float XovSection::*lp, float XovSection::*hp) {
  l.*lp = v[0];
  l.*hp = v[1];
  r.*lp = v[2];
  r.*hp = v[3];
}

// A flush of filter/Denormals.h lane by lane: all four lanes at once while none is tiny.
template <float (*kFlush)(float)>
inline Quad flushQuad(Quad v) {
  const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), (__m128)v);
  if (__builtin_expect(_mm_movemask_ps(_mm_cmpge_ps(a, _mm_set1_ps(vortrel::kFlushKeeps))) == 15, 1)) return v;
  for (int i = 0; i < 4; i++) v[i] = kFlush(v[i]);
  return v;
}

// Both channels in one pass. A mono input feeding two outputs is read before either output
// (possibly the same buffer) is written.
void splitStereo(XovSection& l, XovSection& r, const float* inL, const float* inR, float* oL, float* oR, float* bl,
                 float* br, int len, bool inv) {
  if (len <= 0) return;
  const Quad b0 = quadOf(l, r, &XovSection::lpB0, &XovSection::hpB0);
  const Quad b1 = quadOf(l, r, &XovSection::lpB1, &XovSection::hpB1);
  const Quad b2 = quadOf(l, r, &XovSection::lpB2, &XovSection::hpB2);
  const Quad a1 = quadOf(l, r, &XovSection::a1, &XovSection::a1);
  const Quad a2 = quadOf(l, r, &XovSection::a2, &XovSection::a2);
  Quad s1 = quadOf(l, r, &XovSection::lpS1, &XovSection::hpS1);
  Quad s2 = quadOf(l, r, &XovSection::lpS2, &XovSection::hpS2);
  Quad o{};
  for (int i = 0; i < len; i++) {
    const float xl = inL[i];
    const float xr = inR[i];
    const Quad x = (Quad)finiteOrSilence((__m128)Quad{xl, xl, xr, xr});
    o = b0 * x + s1;
    const Quad nextS2 = b2 * x - a2 * o;
    s1 = flushQuad<vortrel::flushCrossoverState>(b1 * x + s2 - a1 * o);
    s2 = nextS2;
    putBands({o[0], o[1]}, inv, oL[i], bl[i]);
    putBands({o[2], o[3]}, inv, oR[i], br[i]);
  }
  storeQuad(s1, l, r, &XovSection::lpS1, &XovSection::hpS1);
  storeQuad(s2, l, r, &XovSection::lpS2, &XovSection::hpS2);
  storeQuad(o, l, r, &XovSection::lastLp, &XovSection::lastHp);
}

// Both channels as stages in one pass, lane by lane what runStages computes: the first stages
// in lanes 0 and 2 (the same in 1 and 3), the second stages in left low, left high, right low,
// right high. A mono input feeding two outputs is read before either output is written.
void splitStereoStages(XovSection& l, XovSection& r, const float* inL, const float* inR, float* oL, float* oR,
                       float* bl, float* br, int len, bool inv) {
  if (len <= 0) return;
  typedef int32_t Lanes __attribute__((vector_size(16)));
  const Lanes highLanes = {0, -1, 0, -1};
  auto select = [&](Quad high, Quad low) { return (Quad)(((Lanes)high & highLanes) | ((Lanes)low & ~highLanes)); };
  const Quad step = Quad{1.0f, 1.0f, 1.0f, 1.0f} * l.stageStep;
  Quad first{l.splitS, l.splitS, r.splitS, r.splitS};
  Quad second{l.lowS, l.highS, r.lowS, r.highS};
  Quad o{};
  for (int i = 0; i < len; i++) {
    const float xl = inL[i];
    const float xr = inR[i];
    const Quad x = (Quad)finiteOrSilence((__m128)Quad{xl, xl, xr, xr});
    const Quad w1 = (x - first) * step;
    const Quad low = first + 0.5f * w1;
    first = flushQuad<vortrel::flushState>(first + w1);
    const Quad in = select(x - low, low);
    const Quad w2 = (in - second) * step;
    const Quad y = second + 0.5f * w2;
    second = flushQuad<vortrel::flushState>(second + w2);
    o = select(in - y, y);
    putBands({o[0], o[1]}, inv, oL[i], bl[i]);
    putBands({o[2], o[3]}, inv, oR[i], br[i]);
  }
  l.splitS = first[0];
  r.splitS = first[2];
  storeQuad(second, l, r, &XovSection::lowS, &XovSection::highS);
  storeQuad(o, l, r, &XovSection::lastLp, &XovSection::lastHp);
}

}  // namespace

template <bool kStereo>
void Crossover::splitChanging(const float* inL, const float* inR, float* outL, float* outR, int len, bool inv) {
  float* bl = band[0];
  float* br = band[1];
  for (int i = 0; i < len; i++) {
    const float xl = finiteOrSilence(inL[i]);
    const float xr = kStereo ? finiteOrSilence(inR[i]) : 0.0f;
    XovOut yl = runPair(left, xl);
    XovOut yr{};
    if (kStereo) yr = runPair(right, xr);
    if (changing()) {
      const XovOut nl = runPair(nextLeft_, xl);
      XovOut nr{};
      if (kStereo) nr = runPair(nextRight_, xr);
      if (settleLeft_ > 0) {
        settleLeft_--;
      } else {
        const float t = (float)(fadeDone_ + 1) / (float)fadeLength_;
        yl = fade(yl, nl, t);
        if (kStereo) yr = fade(yr, nr, t);
        if (++fadeDone_ >= fadeLength_) finishChange();
      }
    }
    putBands(yl, inv, outL[i], bl[i]);
    if (kStereo) putBands(yr, inv, outR[i], br[i]);
  }
}

bool Crossover::split(const float* inL, const float* inR, float* oL, float* oR, int len, bool stereo, bool inv) {
  if (len > 0) holdsSignal_ = true;
  if (changing()) {
    if (stereo)
      splitChanging<true>(inL, inR, oL, oR, len, inv);
    else
      splitChanging<false>(inL, inR, oL, oR, len, inv);
  } else if (stereo) {
    if (left.stages)
      splitStereoStages(left, right, inL, inR, oL, oR, band[0], band[1], len, inv);
    else
      splitStereo(left, right, inL, inR, oL, oR, band[0], band[1], len, inv);
  } else {
    for (int i = 0; i < len; i++) putBands(runPair(left, finiteOrSilence(inL[i])), inv, oL[i], band[0][i]);
  }
  if (__builtin_expect(finiteState(left) && finiteState(right) && finiteState(nextLeft_) && finiteState(nextRight_), 1))
    return true;
  for (XovSection* s : {&left, &right, &nextLeft_, &nextRight_}) clearState(*s);
  return false;
}

AudioPath::AudioPath() {
  // Not zeroed: the first block clears what it uses.
  for (float*& w : work) {
    w = static_cast<float*>(std::malloc(kWorkBufferBytes));
    if (!w) throw std::bad_alloc();
  }
}

AudioPath::~AudioPath() {
  for (float* w : work) std::free(w);
}

float AudioPath::laneOutput(int lane) const {
  switch (lane) {
    case kLaneCut: return smoothCut;
    case kLaneRes: return curRes;
    case kLaneVol: return smoothVol;
    case kLanePan: return smoothPan;
    case kLaneVar: return curVar;
    default: return 0.0f;
  }
}

// The rate processOversampledRun hands the guard for the pair's runs, to the bit.
float AudioPath::filterRate() const { return 0.5f * filterL->sampleRate; }

// The first block's work: filters and the work buffers' first 256 samples cleared.
void AudioPath::firstBlockSetup() {
  if (firstBlockDone) return;
  firstBlockDone = 1;
  if (filterL) filterL->clear();
  if (filterR) filterR->clear();
  for (float* w : work) std::memset(w, 0, 1024);
}

ScopeRings::ScopeRings() : out(new vortrel::Relaxed<float>[kEnvTableSize]), in(nullptr) {
  try {
    in = new vortrel::Relaxed<float>[kEnvTableSize];
  } catch (...) {
    delete[] out;
    throw;
  }
}

ScopeRings::~ScopeRings() {
  delete[] out;
  delete[] in;
}

void LfoDSP::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  // Lets a writer of the pause know whether this thread may be inside a block.
  pause.audioInBlock.store(1, std::memory_order_seq_cst);

  processBufferSetup();

  const int frames = sampleFrames;
  const int numOut = io.numOutputs >= 1 && io.numOutputs <= 2 ? io.numOutputs : 2;
  const int numIn = io.numInputs >= 1 && io.numInputs <= 2 ? io.numInputs : 2;
  const int secondOut = io.secondOutput >= 0 && io.secondOutput < numOut ? io.secondOutput : 0;
  const int secondIn = io.secondInput >= 0 && io.secondInput < numIn ? io.secondInput : 0;
  // The input scope reads the output channel at the second-input index; a layout of two
  // inputs and one output has no such channel.
  const int scopeIn2 = secondIn < numOut ? secondIn : 0;

  // Pause test: a held pause turns the block into silence and nothing else. Graph 0's render
  // waits for a processed block: the writer holding the pause may be rewriting graph 0 itself.
  if (pause.testAtBlockStart()) {
    if (frames > 0)
      for (int c = 0; c < numOut; c++) std::memset(outputs[c], 0, sizeof(float) * (size_t)frames);
    // Events queued for this block wait for the first block after the pause, at its start: at
    // their own frames they would sort among that block's (a note-off before its note-on).
    // Marked as processEvents marks itself, so an export that starts now waits for this.
    midiIn.holdForNextBlock();
    pause.midiThruBusy.store(1, std::memory_order_seq_cst);
    if (!pause.midiExportRunning.load(std::memory_order_seq_cst)) midiOut.holdForNextBlock();
    pause.midiThruBusy.store(0, std::memory_order_seq_cst);
    pause.audioInBlock.store(0, std::memory_order_seq_cst);
    return;
  }

  if (graphs.renderRequest0.exchange(0)) RenderEnvsInCaseGUIClosed(true);
  graphs.beginRead();
  // Env mode switched on since the last block: each lane's graph value starts at its cycle's end.
  if (midiIn.envStartPending.exchange(0))
    for (int l = 0; l < kNumLanes; l++) {
      const int g = lanes.graphOf(l);
      lfo.graphValue[g] = graphs.blockTable[g][kEnvTableSize - 1];
    }

  processBlockStart();

  prepareWaitingNotes(frames);

  const float sm = audio.smooth;
  const float oneMinus = 1.0f - sm;
  const float k = 0.06f * (oneMinus * oneMinus * oneMinus);

  audio.xov.beginBlock(audio.engineRate);
  const bool xov = audio.xov.on != 0;
  const bool inv = audio.xov.invert != 0;
  float* out0 = outputs[0];
  float* in0 = inputs[0];
  size_t nextNote = 0;
  const size_t noteCount = midiIn.waitingNotes.size();
  // The LFO's settings, taken again after a note (it may change the rate, the pulse width,
  // the gate or a lane's graph).
  LfoStepSettings lfoSettings;
  bool settingsDue = true;

  for (int base = 0; base < frames; base += kSpanFrames) {
    const int len = frames - base < kSpanFrames ? frames - base : kSpanFrames;

    // Crossover, or the plain copy of inputs to outputs. Either way a sample that is not finite
    // goes no further than this.
    if (xov) {
      const bool stereo = numOut >= 2;
      const float* inR = stereo ? (numIn == 1 ? in0 : inputs[1]) + base : nullptr;
      float* oR = stereo ? outputs[1] + base : nullptr;
      // Sections that overflowed started again; what they gave before goes no further.
      if (!audio.xov.split(in0 + base, inR, out0 + base, oR, len, stereo, inv)) {
        keepFinite(out0 + base, len);
        keepFinite(audio.xov.band[0], len);
        if (stereo) {
          keepFinite(oR, len);
          keepFinite(audio.xov.band[1], len);
        }
      }
    } else {
      if (out0 != in0) std::memmove(out0 + base, in0 + base, sizeof(float) * (size_t)len);
      if (numOut >= 2 && outputs[secondOut] != inputs[secondIn])
        std::memmove(outputs[secondOut] + base, inputs[secondIn] + base, sizeof(float) * (size_t)len);
      // One scan, the largest float as the bound: only a block that holds a sample that is not
      // finite is written again.
      float* out1 = outputs[numOut >= 2 ? secondOut : 0];
      if (__builtin_expect(!vortrel::withinRunawayBound(out0 + base, out1 + base, len, FLT_MAX), 0)) {
        keepFinite(out0 + base, len);
        keepFinite(out1 + base, len);
      }
    }

    // Sections start on sub-block boundaries, so every sub-block lies inside one.
    const int end = base + len;
    for (int sec = base; sec < end; sec += AudioPath::kSectionFrames) {
      const int secEnd = end - sec < AudioPath::kSectionFrames ? end : sec + AudioPath::kSectionFrames;
      audio.plan.count = 0;
      audio.plan.scoping = scope.waveformDisplay != 0;
      int subStart = sec;
      for (int j = sec; j < secEnd; j++) {
        midiIn.notesQueuedThisBlock = 0;
        while (nextNote < noteCount && midiIn.waitingNotes[nextNote].frame < j) nextNote++;
        while (nextNote < noteCount && midiIn.waitingNotes[nextNote].frame == j) {
          const WaitingNote& wn = midiIn.waitingNotes[nextNote];
          ProcessWaitingNote(wn.note, 0, wn.velocity, j, false);
          nextNote++;
          settingsDue = true;
        }
        if (j == frames - 1 || j + 1 - subStart >= kSubBlock) {
          if (settingsDue) lfoSettings = lfoStepSettings(graphs.blockTable);
          settingsDue = false;
          planSubBlock(outputs, lfoSettings, subStart, j, subStart - sec, scopeIn2, k);
          subStart = j + 1;
        }
      }
      runSection(outputs, sec, secEnd - sec, secondOut);
    }

    if (xov) {
      const float* b0 = audio.xov.band[0];
      for (int i = 0; i < len; i++) out0[base + i] += b0[i];
      if (secondOut == 1) {
        float* o1 = outputs[1];
        const float* b1 = audio.xov.band[1];
        for (int i = 0; i < len; i++) o1[base + i] += b1[i];
      }
    }
  }

  graphs.endRead();
  midiIn.waitingNotes.clear();
  sendBlockMidiOut(frames);
  midiIn.notesQueuedThisBlock = 0;
  midiOut.lastOutFrame = -1;

  pause.audioInBlock.store(0, std::memory_order_seq_cst);
}

void LfoDSP::planSubBlock(float** outputs, const LfoStepSettings& lfoSettings, int S, int j, int at, int secondIn,
                          float k) {
  const int n = j + 1 - S;
  float* out0 = outputs[0];
  const float depth = lfo.lfoDepth;
  AudioPath::SectionPlan& plan = audio.plan;

  if (plan.scoping) {
    const int L = safeRingIndex(scope.inLast);
    const int C = safeRingIndex(clock.shownTableIndex);
    if (C >= L) {
      const float v = (out0[S] + outputs[secondIn][S]) * 0.5f;
      int from = L;
      // The gap covers the samples since the previous sub-block, which may have been
      // longer than this one: bound by a whole sub-block.
      const int bound = kScopeFillPerSample * kSubBlock;
      if (C - from + 1 > bound) from = C - bound + 1;
      for (int i = from; i <= C; i++) scope.in[i] = v;
    }
    scope.inLast = C;
  }

  // Cutoff: the lane's depth acts with its cube.
  float target = audio.cutoff;
  if (lanes.on[kLaneCut]) {
    const float E = (lfo.amtCut - 0.5f) * 2.0f * depth;
    const float v = lfo.graphValue[lanes.graphOf(kLaneCut)];
    target += 2.0f * E * E * E * (v - 0.5f);
  }
  audio.modCutoff = target;

  float var = audio.filterVar;
  if (lanes.on[kLaneVar]) {
    const float v = lfo.graphValue[lanes.graphOf(kLaneVar)];
    var = clamp01Or0(var + (v - 0.5f) * (2.0f * lfo.amtVar - 1.0f) * depth);
  }
  audio.curVar = var;

  const float sm = audio.smooth;
  const float over = sm - 0.89f;
  const float c = sm + 0.1f - (over > 0.0f ? over : 0.0f);
  const float smoothCut = clamp01Or0(target + (audio.smoothCut - target) * c);
  audio.smoothCut = smoothCut;

  float res = audio.resonance;
  if (lanes.on[kLaneRes]) {
    const float R = (lfo.amtRes - 0.5f) * 2.0f * depth;
    const float v = lfo.graphValue[lanes.graphOf(kLaneRes)];
    res += (v - 0.5f) * (R * R * R);
  }
  res = clamp01Or0(res);
  audio.curRes = res;

  const int ccNumber = midiOut.ccNumber;
  if (ccNumber >= 1 && ccNumber <= 127) {
    const int value = (int)(smoothCut * 127.0f + 0.5f);
    // Remembered only once queued: a value the spacing or queue rules drop goes out at the
    // next chance, so the receiver never ends on a stale value.
    if (value != midiOut.lastCCValue && sendMidiOutEvent(0xB0, ccNumber, value, j)) midiOut.lastCCValue = (int8_t)value;
  }

  const int b = plan.count++;
  plan.length[b] = n;
  plan.filtered[b] = audio.filterOn > 0 && audio.filterL && audio.filterR;
  plan.mix[b] = audio.filterMix;
  // Field by field: a copy from a stack array would load what small stores have just written.
  float* const params = plan.params[b];
  params[0] = audio.drive;
  params[1] = 1.0f;
  params[2] = audio.filterType;
  params[3] = smoothCut;
  params[4] = res;
  params[5] = var;
  params[6] = 1.0f;

  // Per-sample part: the LFO steps first, then the pan and volume smoothing, then the pan
  // law. The smoothed values live in registers and are stored back at the end.
  const bool panLane = lanes.on[kLanePan] != 0;
  const bool volLane = lanes.on[kLaneVol] != 0;
  float panValue[kSubBlock], volValue[kSubBlock];
  stepLfoRun(lfoSettings, n, clock.lfoBeatPos, clock.beatsPerSample, panLane ? panValue : nullptr,
             volLane ? volValue : nullptr, plan.scoping ? plan.shown + at : nullptr);
  const float panDepth = (2.0f * lfo.amtPan - 1.0f) * depth;
  const float volAmt = lfo.amtVol - 0.5f;
  const float volBase = 1.0f - std::fabs(volAmt) * depth;
  const float volDepth = volAmt * depth * 2.0f;
  const bool smoothing = sm > 0.0f;
  float sPan = audio.smoothPan;
  float sVol = audio.smoothVol;
  float pan = audio.panTarget;
  float* const gainsL = plan.gainL + at;
  float* const gainsR = plan.gainR + at;
  float* const vols = plan.vol + at;
  float panAt[kSubBlock];
  int firstMove = n;  // the first sample whose gains are computed anew
  for (int i = 0; i < n; i++) {
    pan = 0.5f;
    if (panLane) pan = clamp01Or0((panValue[i] - 0.5f) * panDepth + 0.5f);
    if (pan != sPan) {
      smoothToward(sPan, pan, k, smoothing);
      if (firstMove == n) firstMove = i;
    }
    panAt[i] = sPan;
    if (volLane) {
      const float vt = clamp01Or0(volBase + volDepth * (volValue[i] - 0.5f));
      if (vt != sVol) smoothToward(sVol, vt, k, smoothing);
    } else {
      sVol = 1.0f;
    }
    vols[i] = sVol;
  }
  // From there on the gains are the law's for the smoothed pan; before, those last computed.
  for (int i = 0; i < firstMove; i++) {
    gainsL[i] = audio.panGainL;
    gainsR[i] = audio.panGainR;
  }
  panLaw(panAt + firstMove, gainsL + firstMove, gainsR + firstMove, n - firstMove);
  audio.smoothPan = sPan;
  audio.panGainL = gainsL[n - 1];
  audio.panGainR = gainsR[n - 1];
  audio.smoothVol = sVol;
  audio.panTarget = pan;
}

void LfoDSP::runSection(float** outputs, int S, int n, int secondOut) {
  AudioPath::SectionPlan& plan = audio.plan;
  float* out0 = outputs[0];
  float* w0 = audio.work[0];
  float* w1 = audio.work[1];
  std::memcpy(w0, out0 + S, sizeof(float) * (size_t)n);
  std::memcpy(w1, outputs[secondOut] + S, sizeof(float) * (size_t)n);

  // Filter: one run over each stretch of consecutive filtered sub-blocks.
  for (int b = 0, at = 0; b < plan.count;) {
    if (!plan.filtered[b]) {
      // The guard's held level falls while the filter is off too.
      int off = 0;
      for (; b < plan.count && !plan.filtered[b]; b++) off += plan.length[b];
      audio.guard.elapse(off, audio.filterRate());
      at += off;
      continue;
    }
    int e = b, len = 0;
    bool dry = false;
    while (e < plan.count && plan.filtered[e]) {
      dry |= plan.mix[e] < 1.0f;
      len += plan.length[e++];
    }
    if (dry) {
      std::memcpy(audio.work[2] + at, w0 + at, sizeof(float) * (size_t)len);
      std::memcpy(audio.work[3] + at, w1 + at, sizeof(float) * (size_t)len);
    }
    VFilter::processOversampledRun(*audio.filterL, *audio.filterR, audio.guard, audio.upL, audio.upR, audio.downL,
                                   audio.downR, plan.params + b, plan.length + b, e - b, w0 + at, w1 + at,
                                   audio.work[4], audio.work[5]);
    for (int i = 0; i < 7; i++) audio.filterParams[i] = plan.params[e - 1][i];
    for (; b < e; at += plan.length[b++]) {
      const float mix = plan.mix[b];
      if (!(mix < 1.0f)) continue;
      const float* d0 = audio.work[2] + at;
      const float* d1 = audio.work[3] + at;
      float* y0 = w0 + at;
      float* y1 = w1 + at;
      for (int i = 0; i < plan.length[b]; i++) {
        y0[i] = d0[i] * (1.0f - mix) + mix * y0[i];
        y1[i] = d1[i] * (1.0f - mix) + mix * y1[i];
      }
    }
  }

  // Pan and volume.
  const bool second = secondOut > 0;
  float* out1 = outputs[second ? 1 : 0];
  const bool volLane = lanes.on[kLaneVol] != 0;
  const float* gainL = plan.gainL;
  const float* gainR = plan.gainR;
  const float* vol = plan.vol;
  if (!plan.scoping) {
    if (volLane) {
      for (int i = 0; i < n; i++) out0[S + i] = w0[i] * gainL[i] * vol[i];
      if (second)
        for (int i = 0; i < n; i++) out1[S + i] = w1[i] * gainR[i] * vol[i];
    } else {
      for (int i = 0; i < n; i++) out0[S + i] = w0[i] * gainL[i];
      if (second)
        for (int i = 0; i < n; i++) out1[S + i] = w1[i] * gainR[i];
    }
    return;
  }
  int outLast = scope.outLast;
  for (int i = 0; i < n; i++) {
    float y0 = w0[i] * gainL[i];
    float y1 = w1[i] * gainR[i];
    if (volLane) {
      y0 *= vol[i];
      y1 *= vol[i];
    }
    out0[S + i] = y0;
    if (second) out1[S + i] = y1;
    const float v = ((second ? y1 : y0) + y0) * 0.5f;
    const int C = safeRingIndex(plan.shown[i]);
    const int L = safeRingIndex(outLast);
    scope.out[C] = v;
    if (C >= L + 2) {
      int from = L + 1;
      if (C - from > kScopeFillPerSample) from = C - kScopeFillPerSample;
      for (int r = from; r < C; r++) scope.out[r] = v;
    }
    outLast = C;
  }
  scope.outLast = outLast;
}
