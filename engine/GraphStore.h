#pragma once
// The twelve graphs: their points, counts and rendered tables, the one-graph clipboard, the
// graph the editor shows, and graph 0's deferred render.
//
// Graph g is a list of count[g] breakpoints; the point at index count[g] closes the cycle at
// position 65536 with the level of point 0. Levels are stored inverted (the output is
// 1 - level).
//
// Threads: points and counts are Relaxed (host automation writes graph 0's points while the
// audio thread renders it). Each table is double-buffered: a writer renders into the back
// buffer and publishes it; the audio thread takes the published tables at each block start
// (beginRead) and reads only those until the block ends (endRead). A writer never rewrites a
// buffer a running block took, and one writer at a time renders a graph.
#include <atomic>
#include <cstdint>

#include "engine/EngineSizes.h"
#include "engine/ParamIndex.h"
#include "engine/Relaxed.h"

namespace vortrel {
// 0.5 rounded through a float, so a segment is nearly (not singularly) straight and the value
// survives a save and load unchanged.
constexpr double kDefaultCurve = 0.4999999701976776;
}  // namespace vortrel

struct GraphClipboard {
  int8_t count = 0;  // 0: empty
  double curve[kChunkEnvPoints];
  double pos[kChunkEnvPoints];
  double level[kChunkEnvPoints];
  float warp = paramDefault(kParamWarpFirst);

  GraphClipboard() { clear(); }
  void clear();
};

class GraphStore {
 public:
  using Point = vortrel::Relaxed<double>;

  GraphStore();
  ~GraphStore();
  GraphStore(const GraphStore&) = delete;
  GraphStore& operator=(const GraphStore&) = delete;

  // Graph g takes the default shape: falling from 1 to 0 at the middle and rising back.
  void initEnv(int g);
  // The point rule for point i of graph g (curve, position and level in range, positions
  // never falling).
  void ensurePointRange(int g, int i);
  // Renders graph g into its table and publishes it. Waits for another writer of the graph (2 s
  // at most, then renders nothing) and, for at most the rest of a block, for the audio thread to
  // let go of the buffer it renders into; not for the audio thread's own use.
  void render(int g);
  // render for every graph.
  void renderAll();
  // Graphs g and h render to the same table: the same count and, bit for bit, the same points
  // the renderer reads.
  bool sameShape(int g, int h) const;
  // The audio thread's render at its block start: does nothing and answers false while another
  // thread writes graph g.
  bool tryRender(int g);
  // Publishes a cycle rendered elsewhere (kEnvTableSize samples) as graph g's table.
  void writeTable(int g, const float* samples);
  // The clipboard takes graph g's first 64 points, its count and the given warp.
  void copyToClipboard(int g, float warp);
  // Graph g takes the clipboard's points and count; false (and nothing changes) when it is empty.
  bool pasteFromClipboard(int g);

  // Reader side: the audio thread around each processed block, or the MIDI-file export while
  // it holds the pause. blockTable[g] is graph g's table until endRead.
  void beginRead();
  void endRead();
  const float* blockTable[kNumEnvs];

  // Graph g's published table, for a reader that no writer runs beside (a writer holding the
  // pause, the tests).
  const float* table(int g) const { return buffers_[g][front_[g].load(std::memory_order_acquire)]; }

  Point curve[kNumEnvs][kMaxEnvPoints];  // 0..1; 0.5 draws a straight segment
  Point pos[kNumEnvs][kMaxEnvPoints];    // 0..65536
  Point level[kNumEnvs][kMaxEnvPoints];  // stored inverted: output = 1 - level
  vortrel::Relaxed<int32_t> count[kNumEnvs];

  vortrel::Relaxed<int8_t> shown{0};       // kCmdShownGraph: the graph the editor shows
  std::atomic<uint8_t> renderRequest0{0};  // re-render graph 0 at the next block start
  GraphClipboard clip;

 private:
  // Writer side of the double buffer: lock graph g's writer flag (or try once; false when it
  // stays taken), wait until no running block reads the back buffer, and publish it when filled.
  bool lockWriter(int g, bool wait);
  float* backBuffer(int g);
  void publish(int g);
  void renderInto(int g, float* t) const;

  float* tables_;  // one mapping holding every buffer
  float* buffers_[kNumEnvs][2];
  std::atomic<uint8_t> front_[kNumEnvs];
  std::atomic<bool> writing_[kNumEnvs];
  // Blocks begun and ended, twice a block: odd while a block reads its tables.
  std::atomic<uint32_t> readSeq_{0};
  // readSeq_ when graph g was last published: while it still holds and is odd, the block that
  // began before the publish may read the old buffer.
  std::atomic<uint32_t> publishedAt_[kNumEnvs];
};
