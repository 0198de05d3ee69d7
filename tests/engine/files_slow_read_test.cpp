// A preset or shape on a slow or hung disk (a network folder): the audio goes on while the
// file is read, and only applying what was read pauses it. The engine's reader is replaced by
// one that reads the file and then lets the audio thread run blocks before it returns, as
// blocks run while a slow read is under way; nothing here is timed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunk_support.h"
#include "engine/RegularFile.h"

using namespace chunktest;

namespace {

LfoDSP* duringRead = nullptr;
std::vector<bool> audibleDuringRead;  // one entry for each run of blocks inside a read

bool slowRead(const char* path, size_t maxBytes, std::vector<char>& out) {
  const bool read = vortrel::readRegularFile(path, maxBytes, out);
  for (int i = 0; i < 2; i++) audibleDuringRead.push_back(producesAudio(duringRead));
  return read;
}

struct Kind {
  const char* name;
  bool (*save)(LfoDSP*, const std::string&);
  void (*load)(LfoDSP*, const std::string&);
};
const Kind kKinds[] = {
    {"p.fxp", [](LfoDSP* e, const std::string& p) { return e->SavePreset(p.c_str()); }, loadPresetFile},
    {"s.shp", [](LfoDSP* e, const std::string& p) { return e->SaveShape_New(p.c_str()); }, loadShapeFile},
};

}  // namespace

TEST(FilesSlowRead, TheAudioRunsWhileAPresetOrShapeIsRead) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    const std::string path = dir.file(kind.name);
    Engine a = makeEngine();
    drawThreePointGraph(a.get(), 0);
    a->setParameter(12, 0.7f);
    ASSERT_TRUE(kind.save(a.get(), path));

    Engine b = makeEngine();
    ASSERT_TRUE(producesAudio(b.get()));
    b->fileReader = slowRead;
    duringRead = b.get();
    audibleDuringRead.clear();
    kind.load(b.get(), path);
    b->fileReader = nullptr;
    duringRead = nullptr;

    EXPECT_EQ(b->exchange.fileLoaded, 1);
    ASSERT_EQ(audibleDuringRead.size(), 2u);
    for (size_t i = 0; i < audibleDuringRead.size(); i++) EXPECT_TRUE(audibleDuringRead[i]) << "blocks run " << i;
    // What was read is applied: the graph drawn, and for a preset the whole state.
    EXPECT_EQ(b->graphs.count[0], 3);
    EXPECT_EQ(b->graphs.pos[0][1], 12288.0);
    if (kind.load == loadPresetFile) {
      EXPECT_EQ(chunkOf(b.get()), chunkOf(a.get()));
    }
    EXPECT_TRUE(pauseReleased(b.get()));
    EXPECT_TRUE(producesAudio(b.get()));
  }
}
