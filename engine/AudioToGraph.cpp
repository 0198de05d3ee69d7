// Audio to graph: one recorded LFO cycle of output audio (the output scope ring) smoothed
// and turned into the points of a graph: its peaks, valleys and crossings of the middle line.
#include <cmath>
#include <vector>

#include "engine/ParamIndex.h"
#include "engine/VortrelDSP.h"

namespace {

constexpr int kRing = kEnvTableSize;
constexpr int kMaxDetected = 61;                  // points besides the first
constexpr int kMaxRetries = 63;                   // a pass per retry, 64 passes at most
constexpr double kSmoothing = 0.999546588083036;  // e^(-20/44100)

// One detection pass over the smoothed recording p (kRing samples and two zeros after them).
class FlexDetector {
 public:
  FlexDetector(const float* p, double* curve, double* pos, double* level)
      : p_(p), curve_(curve), pos_(pos), level_(level) {}

  // Runs passes with widening tolerances until one finds at most 61 points (or the last
  // allowed pass reaches its 61st). Leaves the scan index of the final pass in t.
  void run() {
    int gap = 3;
    float flat = 0.00004f;
    float steep = 0.1625f;
    for (int retry = 0;; ++retry) {
      if (pass(gap, flat, steep, retry == kMaxRetries)) return;
      gap += 2;
      flat += 0.00004f;
      steep += 0.01625f;
    }
  }

  int j = 0;     // points placed besides the first
  int t = 2;     // scan index
  int last = 0;  // sample of the last placed point
  float w = 0;   // its value

 private:
  // False when the pass gave up at 61 points and another pass is allowed.
  bool pass(int G, float F, float E, bool lastPass) {
    t = 2;
    j = 0;
    last = 0;
    w = p_[0];
    bool rising = p_[1] >= p_[0];
    while (t <= kRing - 1) {
      int c;
      bool steepMark = false;
      if (rising) {
        bool crossingPlaced = false;
        for (int l = t;; ++l) {
          if (p_[l] < p_[l - 1] - F) {  // turns downward
            t = l;
            c = l - 1;
            break;
          }
          if (p_[l] < 0.5f && 0.5f <= p_[l + 1]) {  // upward crossing: placed at once
            place(l);
            t = l + 1;
            crossingPlaced = true;
            break;
          }
          t = l + 1;
          const float slope = p_[l + 1] - p_[l - 1];
          if (slope < -E || slope > E) {
            c = l;
            steepMark = true;
            break;
          }
          if (l >= kRing - 1) {
            c = kRing - 1;
            break;
          }
        }
        if (crossingPlaced) {
          rising = false;
        } else if (steepMark || c > last + G) {
          place(c);
          rising = false;
        } else {
          ++t;
          continue;
        }
      } else {
        float prev = p_[t - 1];
        float cur = p_[t];
        bool crossingPlaced = false;
        if (prev + F <= cur) {
          c = t - 1;
        } else {
          for (;;) {
            if (cur >= 0.5f && 0.5f > p_[t + 1]) {  // downward crossing: placed at once
              place(t);
              ++t;
              crossingPlaced = true;
              break;
            }
            const float slope = p_[t + 1] - prev;
            const bool steepSlope = slope < -E || slope > E;
            if (steepSlope || t > kRing - 2) {
              steepMark = steepSlope;
              ++t;
              c = t - 1;
              break;
            }
            prev = cur;
            ++t;
            if (p_[t] < prev + F) {
              cur = p_[t];
              continue;
            }
            c = t - 1;
            break;
          }
        }
        if (crossingPlaced) {
          rising = true;
        } else if (steepMark || c > last + G) {
          place(c);
          rising = true;
        } else {
          ++t;
          continue;
        }
      }
      if (j >= kMaxDetected) return lastPass;
    }
    return true;
  }

  // Point j + 1 at sample c; the curve of the segment that ends there from the value halfway.
  void place(int c) {
    const float mid = p_[last + (c - last) / 2];
    const float r = std::fabs(mid - w) / std::fabs(w - p_[c]);
    curve_[j] = r > 0.52f ? 1.0 : r < 0.48f ? 0.0 : 0.499999999;
    ++j;
    pos_[j] = c;
    level_[j] = p_[c];
    last = c;
    w = p_[c];
  }

  const float* p_;
  double* curve_;
  double* pos_;
  double* level_;
};

}  // namespace

void LfoDSP::ConvertBufferToFlex(int g) {
  if (g < 0 || g >= kNumEnvs || !scope.out) return;

  // The recording mapped to 0..1 and smoothed; two zeros past the end for the scans' look-ahead.
  std::vector<float> p(kRing + 2, 0.0f);
  for (int i = 0; i < kRing; ++i) {
    const float s = scope.out[i];
    p[i] = (std::isfinite(s) ? s : 0.0f) * 0.5f + 0.5f;
  }
  double y = 0.0;
  for (int i = 0; i < kRing; ++i) {
    y = (y - p[i]) * kSmoothing + p[i];
    p[i] = float(y);
  }
  for (int i = 0; i < kRing; ++i) scope.out[i] = p[i];

  // The graph is made here and stored whole.
  initEnv(g);
  std::vector<double> curveStore(kMaxEnvPoints), posStore(kMaxEnvPoints), levelStore(kMaxEnvPoints);
  for (int i = 0; i < kMaxEnvPoints; ++i) {
    curveStore[i] = graphs.curve[g][i];
    posStore[i] = graphs.pos[g][i];
    levelStore[i] = graphs.level[g][i];
  }
  double* curve = curveStore.data();
  double* pos = posStore.data();
  double* level = levelStore.data();
  pos[0] = 0.0;
  level[0] = p[0];

  FlexDetector detector(p.data(), curve, pos, level);
  detector.run();
  const int j = detector.j;

  // The graph holds the last detected point's level to the end of the cycle: a point at the
  // cycle's last sample with that level, then the closing point (65536, the first level), so
  // the graph sounds the same after it is stored and read back.
  curve[j] = vortrel::kDefaultCurve;
  pos[j + 1] = kRing - 1;
  level[j + 1] = level[j];
  curve[j + 1] = vortrel::kDefaultCurve;
  const int count = j + 2;
  pos[count] = 65536.0;
  level[count] = level[0];
  curve[count] = vortrel::kDefaultCurve;
  for (int i = count + 1; i < kMaxEnvPoints; ++i) {
    curve[i] = vortrel::kDefaultCurve;
    pos[i] = 65536.0;
    level[i] = 0.0;
  }

  for (int i = 1; i <= count; ++i)
    if (pos[i] < pos[i - 1]) pos[i] = pos[i - 1];
  for (int i = 0; i < kChunkEnvPoints; ++i) {
    double& c = curve[i];
    if (std::isnan(c) || c < 0.00000000001) c = 0.00000000001;
    if (c > 0.99999999999) c = 0.99999999999;
  }
  for (int i = 0; i < kMaxEnvPoints; ++i) {
    graphs.curve[g][i] = curve[i];
    graphs.pos[g][i] = pos[i];
    graphs.level[g][i] = level[i];
  }
  graphs.count[g] = count;

  // The shown graph stays shown, so the shown-graph echo alone would leave the window on the
  // old points; like a shape load, the window takes the new ones.
  setParameter(kNotifyGraphDataChanged, 0.0f);
  RenderEnvsInCaseGUIClosed(false);
  setParameter(kCmdShownGraph, float(g) * kGraphValueStep);
}
