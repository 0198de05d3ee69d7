// Graph store: default shape, point sanitiser, the renderer that turns a graph into its
// 65536-sample table, the tables' hand-over between threads, and the one-graph clipboard.
#include "engine/GraphStore.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include <sys/mman.h>

#include "engine/VortrelDSP.h"

#include "filter/CurveLaw.h"
#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/StateRecord.h"

namespace {

using vortrel::kDefaultCurve;

// The renderer reads up to two slots past the closing point; keep that inside the arrays.
constexpr int kMaxRenderCount = kMaxEnvPoints - 3;

// A writer waits in these steps for another writer of its graph or for a block to end; a
// block that has not ended after kMaxWaitSteps is taken as gone (a host that dropped it).
constexpr auto kWaitStep = std::chrono::microseconds(100);
constexpr int kMaxWaitSteps = 20000;

constexpr size_t kTableBytes = sizeof(float) * kEnvTableSize;
constexpr size_t kAllTablesBytes = kTableBytes * 2 * kNumEnvs;

}  // namespace

GraphStore::GraphStore() {
  // The 24 tables (6 MB) in one mapping: the kernel hands out zeroed pages only as they are
  // first touched, so an instance pays at load for the tables it renders, not for clearing
  // all of them; large pages, where the system grants them, cut the faults further.
  void* all = mmap(nullptr, kAllTablesBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (all == MAP_FAILED) throw std::bad_alloc();
  madvise(all, kAllTablesBytes, MADV_HUGEPAGE);
  tables_ = static_cast<float*>(all);
  for (int g = 0; g < kNumEnvs; g++) {
    buffers_[g][0] = tables_ + (size_t)(2 * g) * kEnvTableSize;
    buffers_[g][1] = tables_ + (size_t)(2 * g + 1) * kEnvTableSize;
    front_[g].store(0);
    writing_[g].store(false);
    publishedAt_[g].store(0);
    blockTable[g] = buffers_[g][0];
    count[g] = 2;
  }
}

GraphStore::~GraphStore() { munmap(tables_, kAllTablesBytes); }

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
  double c = curve[g][i], p = pos[g][i], l = level[g][i];
  const double previous = i == 0 ? 0.0 : pos[g][i - 1].load();
  vortrel::sanitisePoint(c, p, l, i == 0 ? nullptr : &previous);
  curve[g][i] = c;
  pos[g][i] = p;
  level[g][i] = l;
}

// Renders graph g into t. Segment c runs from point c to point c + 1; the point at index
// count closes the cycle at 65536. Each table sample is the output, 1 - level. Every sample of
// t is written.
void GraphStore::renderInto(int g, float* t) const {
  const Point* at = pos[g];
  const Point* lev = level[g];
  const Point* cur = curve[g];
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
      const double levelC = lev[c];
      const float y0 = (float)levelC;
      const float d = (float)(lev[k] - levelC);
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

bool GraphStore::lockWriter(int g, bool wait) {
  for (int i = 0; writing_[g].exchange(true, std::memory_order_acquire); i++) {
    if (!wait) return false;
    // A writer that never lets go would be a fault: give up rather than hang the host, and
    // leave its buffers to it.
    if (i >= kMaxWaitSteps) return false;
    std::this_thread::sleep_for(kWaitStep);
  }
  // The back buffer was the front until the last publish; a block that began before that and
  // still runs may read it. The audio thread itself renders only between its blocks.
  const uint32_t at = publishedAt_[g].load(std::memory_order_relaxed);
  if (wait && (at & 1u))
    for (int i = 0; i < kMaxWaitSteps && readSeq_.load() == at; i++) std::this_thread::sleep_for(kWaitStep);
  return true;
}

float* GraphStore::backBuffer(int g) { return buffers_[g][front_[g].load(std::memory_order_relaxed) ^ 1]; }

void GraphStore::publish(int g) {
  front_[g].store(front_[g].load(std::memory_order_relaxed) ^ 1);
  publishedAt_[g].store(readSeq_.load(), std::memory_order_relaxed);
  writing_[g].store(false, std::memory_order_release);
}

void GraphStore::render(int g) {
  if (g < 0 || g >= kNumEnvs) return;
  if (!lockWriter(g, true)) return;
  renderInto(g, backBuffer(g));
  publish(g);
}

bool GraphStore::sameShape(int g, int h) const {
  if (count[g] != count[h]) return false;
  int last = count[g];
  if (last < 1) last = 1;
  if (last > kMaxRenderCount) last = kMaxRenderCount;
  // Bit for bit, up to the two slots past the closing point that the renderer reads.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (int i = 0; i <= last + 2; i++)
    if (!same(pos[g][i], pos[h][i]) || !same(level[g][i], level[h][i]) || !same(curve[g][i], curve[h][i])) return false;
  return true;
}

void GraphStore::renderAll() {
  for (int g = 0; g < kNumEnvs; g++) {
    // A graph shaped as the one before it (all twelve, in a new instance) takes a copy of
    // that one's table: the same samples the renderer would write, for a fraction of the work.
    if (g > 0 && sameShape(g, g - 1) && lockWriter(g - 1, true)) {
      const float* previous = buffers_[g - 1][front_[g - 1].load(std::memory_order_relaxed)];
      if (lockWriter(g, true)) {
        std::memcpy(backBuffer(g), previous, kTableBytes);
        publish(g);
      }
      writing_[g - 1].store(false, std::memory_order_release);
      continue;
    }
    render(g);
  }
}

bool GraphStore::tryRender(int g) {
  if (g < 0 || g >= kNumEnvs || !lockWriter(g, false)) return false;
  renderInto(g, backBuffer(g));
  publish(g);
  return true;
}

void GraphStore::writeTable(int g, const float* samples) {
  if (g < 0 || g >= kNumEnvs || !samples) return;
  if (!lockWriter(g, true)) return;
  std::memcpy(backBuffer(g), samples, sizeof(float) * kEnvTableSize);
  publish(g);
}

void GraphStore::beginRead() {
  readSeq_.fetch_add(1);
  for (int g = 0; g < kNumEnvs; g++) blockTable[g] = buffers_[g][front_[g].load()];
}

void GraphStore::endRead() { readSeq_.fetch_add(1, std::memory_order_release); }

void GraphStore::copyToClipboard(int g, float warp) {
  if (g < 0 || g >= kNumEnvs) return;
  int n = count[g];
  if (n > 127) n = 127;
  clip.count = (int8_t)n;
  for (int i = 0; i < kChunkEnvPoints; i++) {
    clip.curve[i] = curve[g][i];
    clip.pos[i] = pos[g][i];
    clip.level[i] = level[g][i];
  }
  clip.warp = warp;
}

bool GraphStore::pasteFromClipboard(int g) {
  if (clip.count <= 0 || g < 0 || g >= kNumEnvs) return false;
  int n = clip.count;
  if (n > kChunkEnvPoints) n = kChunkEnvPoints;
  for (int i = 0; i < kChunkEnvPoints; i++) {
    curve[g][i] = clip.curve[i];
    pos[g][i] = clip.pos[i];
    level[g][i] = clip.level[i];
  }
  // The closing point may lie just past the 64 carried slots.
  pos[g][n] = 65536.0;
  level[g][n] = level[g][0].load();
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
    // The audio thread's render: another writer of graph 0 leaves the request for the next block.
    if (!graphs.tryRender(0)) graphs.renderRequest0 = 1;
    return;
  }
  graphs.renderAll();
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
