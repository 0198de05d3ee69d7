// The audio block: crossover, 12-sample sub-blocks of modulation, the 2x-oversampled
// filter, dry/wet mix, pan law, volume, and the values and scope rings the editor shows.
#include "engine/AudioPath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/ScopeRings.h"
#include "engine/VortrelDSP.h"

#include "engine/SafeIndex.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

namespace {

constexpr int kSubBlock = 12;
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

// A NaN (from a host's parameter value) clamps to 0, so it can neither reach a conversion to
// int nor stay in a smoothed value.
inline float clamp01Or0(float v) { return vortrel::clamp01(v, 0.0f); }

inline int safeRingIndex(int i) { return i < 0 ? 0 : i >= kEnvTableSize ? kEnvTableSize - 1 : i; }

// Denormal flush of a crossover state: through double, nudged by 1e-18 and back. Unlike the
// filter's (filter/Denormals.h) the offset is the double 1e-18, not the float nearest it, so
// a state of exactly 0 comes back as about 4e-27 rather than 0: the crossover's output carries
// that residue, and the filter's flush would change its last bits.
inline float flushXovState(float v) {
  float t = (float)((double)v + 1e-18);
  return (float)((double)t - 1e-18);
}

// One step of the pan or volume smoothing toward target: a one-pole step of coefficient k
// that snaps once within 1e-8, or at once when smoothing is off.
inline void smoothToward(float& s, float target, float k, bool smoothing) {
  if (smoothing) {
    s += (target - s) * k;
    if (std::fabs(target - s) < 1e-8f) s = target;
  } else {
    s = target;
  }
}

struct XovOut {
  float lp, hp;
};

inline XovOut runSection(XovSection& s, float x) {
  XovOut o;
  o.lp = s.lpB0 * x + s.lpS1;
  const float lpS2 = s.lpB2 * x - s.a2 * o.lp;
  s.lpS1 = flushXovState(s.lpB1 * x + s.lpS2 - s.a1 * o.lp);
  s.lpS2 = lpS2;
  o.hp = s.hpB0 * x + s.hpS1;
  const float hpS2 = s.hpB2 * x - s.a2 * o.hp;
  s.hpS1 = flushXovState(s.hpB1 * x + s.hpS2 - s.a1 * o.hp);
  s.hpS2 = hpS2;
  s.lastLp = o.lp;
  s.lastHp = o.hp;
  return o;
}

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

void Crossover::design(XovSection& l, XovSection& r, float v, float rate) {
  float f = mapper.setAndGetValue(v);
  if (!(f >= 20.0f)) f = 20.0f;
  if (f > 20000.0f) f = 20000.0f;
  const float K = 6.285714f / std::tan(3.142857f * f / rate);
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
  }
}

namespace {

void clearState(XovSection& s) { s.lpS1 = s.lpS2 = s.hpS1 = s.hpS2 = s.lastLp = s.lastHp = 0.0f; }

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
  const double pole = std::fabs((double)nextLeft_.a1) * 0.5;
  const double timeConstant = pole < 1.0 ? -1.0 / std::log(pole > 1e-9 ? pole : 1e-9) : 1e6;
  settleLeft_ = (int)std::ceil(std::min(kXovSettleTimeConstants * timeConstant, (double)rate));
  fadeDone_ = 0;
  fadeLength_ = std::max(1, (int)std::lround(kXovFadeSeconds * (double)rate));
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

}  // namespace

template <bool kStereo>
void Crossover::splitChanging(const float* inL, const float* inR, float* outL, float* outR, int len, bool inv) {
  float* bl = band[0];
  float* br = band[1];
  for (int i = 0; i < len; i++) {
    const float xl = inL[i];
    const float xr = kStereo ? inR[i] : 0.0f;
    XovOut yl = runSection(left, xl);
    XovOut yr{};
    if (kStereo) yr = runSection(right, xr);
    if (changing()) {
      const XovOut nl = runSection(nextLeft_, xl);
      XovOut nr{};
      if (kStereo) nr = runSection(nextRight_, xr);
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

void Crossover::split(const float* inL, const float* inR, float* oL, float* oR, int len, bool stereo, bool inv) {
  if (len > 0) holdsSignal_ = true;
  if (changing()) {
    if (stereo)
      splitChanging<true>(inL, inR, oL, oR, len, inv);
    else
      splitChanging<false>(inL, inR, oL, oR, len, inv);
    return;
  }
  // Both channels in one pass: their recursions overlap, and a mono input feeding two outputs
  // is read before either output (possibly the same buffer) is written.
  XovSection& sl = left;
  XovSection& sr = right;
  float* bl = band[0];
  float* br = band[1];
  if (stereo) {
    for (int i = 0; i < len; i++) {
      const float xl = inL[i];
      const float xr = inR[i];
      const XovOut yl = runSection(sl, xl);
      const XovOut yr = runSection(sr, xr);
      putBands(yl, inv, oL[i], bl[i]);
      putBands(yr, inv, oR[i], br[i]);
    }
  } else {
    for (int i = 0; i < len; i++) putBands(runSection(sl, inL[i]), inv, oL[i], bl[i]);
  }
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

  audio.subStart = 0;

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
  float* outS = outputs[secondOut];
  float* in0 = inputs[0];
  size_t nextNote = 0;
  const size_t noteCount = midiIn.waitingNotes.size();

  for (int base = 0; base < frames; base += kSpanFrames) {
    const int len = frames - base < kSpanFrames ? frames - base : kSpanFrames;

    // Crossover, or the plain copy of inputs to outputs.
    if (xov) {
      const bool stereo = numOut >= 2;
      const float* inR = stereo ? (numIn == 1 ? in0 : inputs[1]) + base : nullptr;
      float* oR = stereo ? outputs[1] + base : nullptr;
      audio.xov.split(in0 + base, inR, out0 + base, oR, len, stereo, inv);
    } else {
      if (out0 != in0) std::memmove(out0 + base, in0 + base, sizeof(float) * (size_t)len);
      if (numOut >= 2 && outputs[secondOut] != inputs[secondIn])
        std::memmove(outputs[secondOut] + base, inputs[secondIn] + base, sizeof(float) * (size_t)len);
    }

    const int end = base + len;
    for (int j = base; j < end; j++) {
      midiIn.notesQueuedThisBlock = 0;
      while (nextNote < noteCount && midiIn.waitingNotes[nextNote].frame < j) nextNote++;
      while (nextNote < noteCount && midiIn.waitingNotes[nextNote].frame == j) {
        const WaitingNote& wn = midiIn.waitingNotes[nextNote];
        ProcessWaitingNote(wn.note, 0, wn.velocity, j, false);
        nextNote++;
      }
      audio.work[0][audio.subFill] = out0[j];
      audio.work[1][audio.subFill] = outS[j];
      audio.subFill++;
      if (j == frames - 1 || audio.subFill >= kSubBlock) {
        runSubBlock(outputs, j, audio.subFill, secondOut, scopeIn2, k);
        audio.subStart = j + 1;
        audio.subFill = 0;
      }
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

// One sub-block of n samples ending at sample j of the block, starting at subStart.
void LfoDSP::runSubBlock(float** outputs, int j, int n, int secondOut, int secondIn, float k) {
  const int S = audio.subStart;
  float* out0 = outputs[0];
  const float depth = lfo.lfoDepth;
  const bool scoping = scope.waveformDisplay != 0;

  if (scoping) {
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

  float* w0 = audio.work[0];
  float* w1 = audio.work[1];
  if (audio.filterOn > 0 && audio.filterL && audio.filterR) {
    const float mix = audio.filterMix;
    if (mix < 1.0f) {
      std::memcpy(audio.work[2], w0, sizeof(float) * (size_t)n);
      std::memcpy(audio.work[3], w1, sizeof(float) * (size_t)n);
    }
    const float params[7] = {audio.drive, 1.0f, audio.filterType, smoothCut, res, var, 1.0f};
    VFilter::processOversampledPair(*audio.filterL, *audio.filterR, audio.upL, audio.upR, audio.downL, audio.downR,
                                    params, w0, w1, audio.work[4], audio.work[5], n);
    for (int i = 0; i < 7; i++) audio.filterParams[i] = params[i];
    if (mix < 1.0f) {
      const float* d0 = audio.work[2];
      const float* d1 = audio.work[3];
      for (int i = 0; i < n; i++) {
        w0[i] = d0[i] * (1.0f - mix) + mix * w0[i];
        w1[i] = d1[i] * (1.0f - mix) + mix * w1[i];
      }
    }
  }

  // Per-sample part. Settings are read once per sub-block; the smoothed values and gains
  // live in registers and are stored back at its end.
  const LfoStepSettings lfoSettings = lfoStepSettings(graphs.blockTable);
  const bool second = secondOut > 0;
  float* out1 = outputs[second ? 1 : 0];
  const bool panLane = lanes.on[kLanePan] != 0;
  const bool volLane = lanes.on[kLaneVol] != 0;
  const int panGraph = lanes.graphOf(kLanePan);
  const int volGraph = lanes.graphOf(kLaneVol);
  const float panDepth = (2.0f * lfo.amtPan - 1.0f) * depth;
  const float volAmt = lfo.amtVol - 0.5f;
  const float volBase = 1.0f - std::fabs(volAmt) * depth;
  const float volDepth = volAmt * depth * 2.0f;
  const bool smoothing = sm > 0.0f;
  float sPan = audio.smoothPan;
  float gainL = audio.panGainL;
  float gainR = audio.panGainR;
  float sVol = audio.smoothVol;
  float pan = audio.panTarget;
  int outLast = scope.outLast;
  double beatPos = clock.lfoBeatPos;
  const double beatStep = clock.beatsPerSample;
  for (int i = 0; i < n; i++) {
    const int x = S + i;
    float y0 = w0[i];
    float y1 = w1[i];

    clock.lfoBeatPos = beatPos;
    stepLfo(lfoSettings);

    pan = 0.5f;
    if (panLane) pan = clamp01Or0((lfo.graphValue[panGraph] - 0.5f) * panDepth + 0.5f);
    if (pan != sPan) {
      smoothToward(sPan, pan, k, smoothing);
      const double qL = 1.0 - (double)sPan;
      const double qR = (double)sPan;
      gainL = (float)((1.8317830562591553 * qL - 0.8317830562591553 * qL * qL) * 1.4129999876022339);
      gainR = (float)((1.8317830562591553 * qR - 0.8317830562591553 * qR * qR) * 1.4129999876022339);
    }
    y0 *= gainL;
    y1 *= gainR;

    if (volLane) {
      const float vt = clamp01Or0(volBase + volDepth * (lfo.graphValue[volGraph] - 0.5f));
      if (vt != sVol) smoothToward(sVol, vt, k, smoothing);
      y0 *= sVol;
      y1 *= sVol;
    } else {
      sVol = 1.0f;
    }

    out0[x] = y0;
    if (second) out1[x] = y1;

    if (scoping) {
      const float v = ((second ? y1 : y0) + y0) * 0.5f;
      const int C = safeRingIndex(clock.shownTableIndex);
      const int L = safeRingIndex(outLast);
      scope.out[C] = v;
      if (C >= L + 2) {
        int from = L + 1;
        if (C - from > kScopeFillPerSample) from = C - kScopeFillPerSample;
        for (int r = from; r < C; r++) scope.out[r] = v;
      }
      outLast = C;
    }

    beatPos += beatStep;
  }
  clock.lfoBeatPos = beatPos;
  scope.outLast = outLast;
  audio.smoothPan = sPan;
  audio.panGainL = gainL;
  audio.panGainR = gainR;
  audio.smoothVol = sVol;
  audio.panTarget = pan;
}
