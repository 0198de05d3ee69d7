// Graph store: default shape, point sanitiser, the renderer that turns a graph into its
// 65536-sample table, and the one-graph clipboard.
#include "engine/GraphStore.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/VortrelDSP.h"

#include "filter/CurveLaw.h"
#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/StateRecord.h"

namespace {

// Default curve value: 0.5 rounded through a float, so the segment is nearly (not
// singularly) straight.
constexpr double kDefaultCurve = 0.4999999701976776;

// The renderer reads up to two slots past the closing point; keep that inside the arrays.
constexpr int kMaxRenderCount = kMaxEnvPoints - 3;

}  // namespace

GraphStore::GraphStore() {
  for (int g = 0; g < kNumEnvs; g++) {
    table[g] = static_cast<float*>(std::calloc(kEnvTableSize, sizeof(float)));
    if (!table[g]) throw std::bad_alloc();
    count[g] = 2;
  }
}

GraphStore::~GraphStore() {
  for (float* t : table) std::free(t);
}

void GraphStore::initEnv(int g) {
  if (g < 0 || g >= kNumEnvs) return;
  count[g] = 2;
  for (int i = 0; i < kMaxEnvPoints; i++) {
    curve[g][i] = i <= kChunkEnvPoints ? kDefaultCurve : 0.0;
    pos[g][i] = i == 0 ? 0.0 : i == 1 ? 32768.0 : i < kChunkEnvPoints ? 65536.0 : 0.0;
    level[g][i] = i == 1 ? 1.0 : 0.0;
  }
}

void GraphStore::ensurePointRange(int g, int i) {
  if (g < 0 || g >= kNumEnvs || i < 0 || i >= kMaxEnvPoints) return;
  vortrel::sanitisePoint(curve[g][i], pos[g][i], level[g][i], i == 0 ? nullptr : &pos[g][i - 1]);
}

// Renders graph g into its table. Segment c runs from point c to point c + 1; the point at
// index count closes the cycle at 65536. Each table sample is the output, 1 - level.
void GraphStore::render(int g) {
  if (g < 0 || g >= kNumEnvs || !table[g]) return;
  float* t = table[g];
  const double* at = pos[g];
  const double* lev = level[g];
  const double* cur = curve[g];
  int last = count[g];  // the closing point
  if (last < 1) last = 1;
  if (last > kMaxRenderCount) last = kMaxRenderCount;

  t[0] = 1.0f - (float)lev[0];
  long p = 0;        // last sample written by a segment's end
  long written = 0;  // highest sample index holding a value of this pass
  int c = 0;
  int k = 1;
  double s = at[0];
  while (p < kEnvTableSize) {
    if (s < (double)p) {
      const int cc = c < last ? c : last;
      c = cc + 1;
      k = cc + 2;
      s = at[cc + 1];
    }
    long n = 0;
    if (s < 65536.0) {
      const double span = at[k] + 0.5 - s;
      // A corrupt position must not turn into a huge or undefined count.
      n = span > 0.0 && span < 131072.0 ? (long)span : 0;
    }
    if (n >= 2 && c <= last) {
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

void GraphStore::copyToClipboard(int g, float warp) {
  if (g < 0 || g >= kNumEnvs) return;
  int n = count[g];
  if (n > 127) n = 127;
  clip.count = (int8_t)n;
  std::memcpy(clip.curve, curve[g], sizeof(clip.curve));
  std::memcpy(clip.pos, pos[g], sizeof(clip.pos));
  std::memcpy(clip.level, level[g], sizeof(clip.level));
  clip.warp = warp;
}

bool GraphStore::pasteFromClipboard(int g) {
  if (clip.count <= 0 || g < 0 || g >= kNumEnvs) return false;
  int n = clip.count;
  if (n > kChunkEnvPoints) n = kChunkEnvPoints;
  std::memcpy(curve[g], clip.curve, sizeof(clip.curve));
  std::memcpy(pos[g], clip.pos, sizeof(clip.pos));
  std::memcpy(level[g], clip.level, sizeof(clip.level));
  // The closing point may lie just past the 64 carried slots.
  pos[g][n] = 65536.0;
  level[g][n] = level[g][0];
  count[g] = n;
  return true;
}

void GraphClipboard::clear() {
  count = 0;
  for (int i = 0; i < kChunkEnvPoints; i++) {
    curve[i] = kDefaultCurve;
    pos[i] = 0.0;
    level[i] = 0.0;
  }
  warp = paramDefault(kParamWarpFirst);
}

void LfoDSP::RenderEnvsInCaseGUIClosed(bool graph0Only) {
  if (graph0Only) {
    graphs.render(0);
    return;
  }
  for (int g = 0; g < kNumEnvs; g++) graphs.render(g);
}

void LfoDSP::copyEnv(int g) {
  if (g < 0 || g >= kNumEnvs) return;
  graphs.copyToClipboard(g, lfo.warp[g]);
}

void LfoDSP::pasteEnv(int g) {
  if (!graphs.pasteFromClipboard(g)) return;
  lfo.warp[g] = graphs.clip.warp;
  // The pasted warp brings its speed with it.
  clock.speedMult[g] = multtimes[vortrel::warpIndex(graphs.clip.warp)];
  setParameter(kNotifyGraphDataChanged, 0.0f);
  graphs.render(g);
}
