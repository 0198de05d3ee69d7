// Graph store: default shape, point sanitiser, the renderer that turns a graph into its
// 65536-sample table, and the one-graph clipboard.
#include "engine/VortrelDSP.h"

#include <cmath>
#include <cstring>

#include "filter/CurveLaw.h"
#include "engine/SafeIndex.h"
#include "engine/StateRecord.h"

namespace {

// Default curve value: 0.5 rounded through a float, so the segment is nearly (not
// singularly) straight.
constexpr double kDefaultCurve = 0.4999999701976776;

// The renderer reads up to two slots past the closing point; keep that inside the arrays.
constexpr int kMaxRenderCount = kMaxEnvPoints - 3;

}  // namespace

void LfoDSP::initEnv(int g) {
  if (g < 0 || g >= kNumEnvs) return;
  envCount[g] = 2;
  for (int i = 0; i < kMaxEnvPoints; i++) {
    envCurve[g][i] = i <= kChunkEnvPoints ? kDefaultCurve : 0.0;
    envPos[g][i] = i == 0 ? 0.0 : i == 1 ? 32768.0 : i < kChunkEnvPoints ? 65536.0 : 0.0;
    envLevel[g][i] = i == 1 ? 1.0 : 0.0;
  }
}

void LfoDSP::ensurePointRange(int g, int i) {
  if (g < 0 || g >= kNumEnvs || i < 0 || i >= kMaxEnvPoints) return;
  vortrel::sanitisePoint(envCurve[g][i], envPos[g][i], envLevel[g][i], i == 0 ? nullptr : &envPos[g][i - 1]);
}

// Renders graph g into its table. Segment c runs from point c to point c + 1; the point at
// index count closes the cycle at 65536. Each table sample is the output, 1 - level.
void LfoDSP::renderEnv(int g) {
  if (g < 0 || g >= kNumEnvs || !envTable || !envTable[g]) return;
  float* t = envTable[g];
  const double* pos = envPos[g];
  const double* lev = envLevel[g];
  const double* cur = envCurve[g];
  int count = envCount[g];
  if (count < 1) count = 1;
  if (count > kMaxRenderCount) count = kMaxRenderCount;

  t[0] = 1.0f - (float)lev[0];
  long p = 0;        // last sample written by a segment's end
  long written = 0;  // highest sample index holding a value of this pass
  int c = 0;
  int k = 1;
  double s = pos[0];
  while (p < kEnvTableSize) {
    if (s < (double)p) {
      const int cc = c < count ? c : count;
      c = cc + 1;
      k = cc + 2;
      s = pos[cc + 1];
    }
    long n = 0;
    if (s < 65536.0) {
      const double span = pos[k] + 0.5 - s;
      // A corrupt position must not turn into a huge or undefined count.
      n = span > 0.0 && span < 131072.0 ? (long)span : 0;
    }
    if (n >= 2 && c <= count) {
      const float y0 = (float)lev[c];
      const float d = (float)(lev[k] - lev[c]);
      // After a one-sample segment nothing has written the sample this segment
      // starts from: give it the segment's start level.
      if (written < p) t[p] = (float)(1.0 - (double)y0);
      vortrel::curveLawSegment(cur[c], n, (double)y0, (double)d, [&](long j, double out) {
        if (p + j < kEnvTableSize) t[p + j] = (float)out;
      });
      p += n;
      written = p < kEnvTableSize ? p : kEnvTableSize - 1;
      continue;
    }
    if (p > 0) {
      t[p] = t[p - 1];
      written = p;
    }
    p++;
  }
}

void LfoDSP::RenderEnvsInCaseGUIClosed(bool graph0Only) {
  if (graph0Only) {
    renderEnv(0);
    return;
  }
  for (int g = 0; g < kNumEnvs; g++) renderEnv(g);
}

void LfoDSP::copyEnv(int g) {
  if (g < 0 || g >= kNumEnvs) return;
  int count = envCount[g];
  if (count > 127) count = 127;
  clipCount = (int8_t)count;
  std::memcpy(clipCurve, envCurve[g], sizeof(clipCurve));
  std::memcpy(clipPos, envPos[g], sizeof(clipPos));
  std::memcpy(clipLevel, envLevel[g], sizeof(clipLevel));
  clipWarp = lfo.warp[g];
}

void LfoDSP::pasteEnv(int g) {
  if (clipCount <= 0 || g < 0 || g >= kNumEnvs) return;
  int count = clipCount;
  if (count > kChunkEnvPoints) count = kChunkEnvPoints;
  std::memcpy(envCurve[g], clipCurve, sizeof(clipCurve));
  std::memcpy(envPos[g], clipPos, sizeof(clipPos));
  std::memcpy(envLevel[g], clipLevel, sizeof(clipLevel));
  // The closing point may lie just past the 64 carried slots.
  envPos[g][count] = 65536.0;
  envLevel[g][count] = envLevel[g][0];
  envCount[g] = count;
  lfo.warp[g] = clipWarp;
  // The pasted warp brings its speed with it.
  speedMult[g] = multtimes[vortrel::warpIndex(clipWarp)];
  setParameter(85, 0.0f);
  renderEnv(g);
}

void LfoDSP::initClipboard() {
  clipCount = 0;
  for (int i = 0; i < kChunkEnvPoints; i++) {
    clipCurve[i] = kDefaultCurve;
    clipPos[i] = 0.0;
    clipLevel[i] = 0.0;
  }
  clipWarp = 0.46666667f;
}
