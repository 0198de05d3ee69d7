// Program files: the written bytes, loading through the preset command, and files that are
// refused with the state untouched and the audio running.
#include <gtest/gtest.h>

#include <functional>

#include "chunk_support.h"

using namespace chunktest;

namespace {

void setSomeState(LfoDSP* e) {
  e->setParameter(0, 0.3f);
  e->setParameter(12, 0.7f);
  e->setParameter(14, 1.0f);
  e->setParameter(66, 30.0f / 92.0f);
  e->setParameter(38, 0.6f);
  e->setParameter(80, 33.0f / 128.0f);
  e->setParameter(22, 4.0f * 0.09090909f);
  drawThreePointGraph(e, 6);
}

std::vector<uint8_t> savedPreset(LfoDSP* e, const TempDir& dir, const char* name = "p.fxp") {
  e->SavePreset(dir.file(name).c_str());
  return readFile(dir.file(name));
}

}  // namespace

TEST(FilesPreset, SavedFileHasTheProgramHeaderAndTheRecordFromByte60) {
  TempDir dir;
  Engine e = makeEngine();
  setSomeState(e.get());
  const std::vector<uint8_t> f = savedPreset(e.get(), dir);
  ASSERT_EQ(f.size(), 18884u);

  const std::string text(f.begin(), f.begin() + 56);
  EXPECT_EQ(text.substr(0, 4), "CcnK");
  EXPECT_EQ(getBE32(f, 4), 18876u);
  EXPECT_EQ(text.substr(8, 4), "FPCh");
  EXPECT_EQ(getBE32(f, 12), 1u);
  EXPECT_EQ(text.substr(16, 4), "Qvtr");
  EXPECT_EQ(getBE32(f, 20), 1u);
  EXPECT_EQ(getBE32(f, 24), 1u);
  EXPECT_EQ(text.substr(28, 20), "(Custom)            ");
  for (int i = 48; i < 56; i++) EXPECT_EQ(f[i], 0) << i;
  EXPECT_EQ(getBE32(f, 56), 18824u);

  const std::vector<uint8_t> record = chunkOf(e.get());
  EXPECT_TRUE(std::equal(record.begin(), record.end(), f.begin() + 60));
}

// The host may still hold the record getChunk handed it; a save must not take it away.
TEST(FilesPreset, SavingLeavesTheHostsRecordAlone) {
  TempDir dir;
  Engine e = makeEngine();
  void* held = nullptr;
  ASSERT_EQ(e->getChunk(&held, false), 18824);
  std::vector<uint8_t> copy(static_cast<uint8_t*>(held), static_cast<uint8_t*>(held) + 18824);
  savedPreset(e.get(), dir);
  EXPECT_EQ(std::memcmp(held, copy.data(), copy.size()), 0);
}

TEST(FilesPreset, PresetCommandLoadsTheFile) {
  TempDir dir;
  Engine a = makeEngine();
  setSomeState(a.get());
  savedPreset(a.get(), dir);

  Engine b = makeEngine();
  loadPresetFile(b.get(), dir.file("p.fxp"));
  EXPECT_EQ(chunkOf(b.get()), chunkOf(a.get()));
  EXPECT_EQ(b->exchange.fileLoaded, 1);
  EXPECT_STREQ(b->exchange.lastPresetPath, dir.file("p.fxp").c_str());
  EXPECT_TRUE(pauseReleased(b.get()));
  EXPECT_TRUE(producesAudio(b.get()));
}

TEST(FilesPreset, AnyMagicLoadsWhenTheChunkSizeIsRight) {
  TempDir dir;
  Engine a = makeEngine();
  setSomeState(a.get());
  std::vector<uint8_t> f = savedPreset(a.get(), dir);
  for (int i = 0; i < 56; i++) f[i] = uint8_t(0xA5 ^ i);
  writeFile(dir.file("odd.fxp"), f);

  Engine b = makeEngine();
  loadPresetFile(b.get(), dir.file("odd.fxp"));
  EXPECT_EQ(chunkOf(b.get()), chunkOf(a.get()));
}

TEST(FilesPreset, BadFilesAreRefusedWithTheStateUntouchedAndTheAudioRunning) {
  TempDir dir;
  Engine a = makeEngine();
  setSomeState(a.get());
  const std::vector<uint8_t> good = savedPreset(a.get(), dir);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> edit;
    // clang-format off
  } cases[] = {
      {"chunk size 4048577", [](auto& f) { putBE32(f, 56, 4048577); }},
      {"chunk size 0", [](auto& f) { putBE32(f, 56, 0); }},
      {"chunk size negative", [](auto& f) { putBE32(f, 56, 0xFFFFFF00u); }},
      {"chunk size past the end", [](auto& f) { f.resize(60 + 18000); }},
      {"chunk size one past the end", [](auto& f) { putBE32(f, 56, 18825); }},
      {"chunk size of no known layout", [](auto& f) { putBE32(f, 56, 18000); }},
      {"shorter than its header", [](auto& f) { f.resize(59); }},
      {"empty", [](auto& f) { f.clear(); }},
      {"header only", [](auto& f) { f.resize(60); }},
  };
  // clang-format on
  // After a good load: a refused file is reported and leaves the state and the last preset's
  // path as the good load left them.
  const std::string goodPath = dir.file("p.fxp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> f = good;
    c.edit(f);
    writeFile(dir.file("bad.fxp"), f);
    Engine b = makeEngine();
    loadPresetFile(b.get(), goodPath);
    b->setParameter(12, 0.2f);
    const std::vector<uint8_t> before = chunkOf(b.get());
    loadPresetFile(b.get(), dir.file("bad.fxp"));
    EXPECT_EQ(chunkOf(b.get()), before);
    EXPECT_EQ(b->exchange.fileLoaded, 0);
    EXPECT_EQ(b->exchange.lastPresetPath, goodPath);
    EXPECT_TRUE(pauseReleased(b.get()));
    EXPECT_TRUE(producesAudio(b.get()));
  }

  // Files that cannot be read at all.
  for (const std::string& path : {dir.file("missing.fxp"), dir.path.string(), std::string()}) {
    Engine b = makeEngine();
    const std::vector<uint8_t> before = chunkOf(b.get());
    loadPresetFile(b.get(), path);
    EXPECT_EQ(chunkOf(b.get()), before) << path;
    EXPECT_EQ(b->exchange.fileLoaded, 0) << path;
    EXPECT_STREQ(b->exchange.lastPresetPath, "") << path;
    EXPECT_TRUE(pauseReleased(b.get()));
    EXPECT_TRUE(producesAudio(b.get()));
  }
}

// A larger chunk than the record: only its first 18824 bytes are the record.
TEST(FilesPreset, LongerChunkLoadsItsRecord) {
  TempDir dir;
  Engine a = makeEngine();
  setSomeState(a.get());
  std::vector<uint8_t> f = savedPreset(a.get(), dir);
  f.resize(f.size() + 500, 0xEE);
  putBE32(f, 56, 18824 + 500);
  writeFile(dir.file("long.fxp"), f);
  Engine b = makeEngine();
  loadPresetFile(b.get(), dir.file("long.fxp"));
  EXPECT_EQ(chunkOf(b.get()), chunkOf(a.get()));
}

TEST(FilesPreset, CommandBelowOneHalfDoesNothing) {
  TempDir dir;
  Engine a = makeEngine();
  setSomeState(a.get());
  savedPreset(a.get(), dir);
  Engine b = makeEngine();
  const std::vector<uint8_t> before = chunkOf(b.get());
  std::snprintf(LFOGUI::of(b.get())->pathBuffer, sizeof LFOGUI::of(b.get())->pathBuffer, "%s",
                dir.file("p.fxp").c_str());
  b->setParameter(83, 0.49f);
  EXPECT_EQ(chunkOf(b.get()), before);
}

namespace {
int sleeps = 0;
LfoDSP* blockEnds = nullptr;
// The block under way ends during the first sleep.
void countSleep(unsigned) {
  if (sleeps++ == 0 && blockEnds) blockEnds->pause.audioInBlock = 0;
}
}  // namespace

// A preset load with a block under way waits for it once; the chunk reader inside the load
// finds the pause held and does not wait again. With no block running, or suspended, nothing
// waits.
TEST(FilesPreset, PresetLoadWaitsForThePauseOnce) {
  TempDir dir;
  Engine a = makeEngine();
  setSomeState(a.get());
  savedPreset(a.get(), dir);
  Engine b = makeEngine();
  b->pause.sleep = countSleep;
  blockEnds = b.get();
  b->pause.audioInBlock = 1;
  sleeps = 0;
  loadPresetFile(b.get(), dir.file("p.fxp"));
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(chunkOf(b.get()), chunkOf(a.get()));
  EXPECT_TRUE(pauseReleased(b.get()));

  for (bool suspended : {false, true}) {
    if (suspended) b->suspend();
    sleeps = 0;
    loadPresetFile(b.get(), dir.file("p.fxp"));
    EXPECT_EQ(sleeps, 0);
    EXPECT_TRUE(pauseReleased(b.get()));
  }
  b->resume();
  blockEnds = nullptr;
}

// getChunk's content does not depend on isPreset, and the record handed out earlier stays
// readable after the next call.
TEST(FilesPreset, ChunkForProgramAndProjectIsTheSame) {
  Engine e = makeEngine();
  setSomeState(e.get());
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(e->getChunk(&first, false), 18824);
  std::vector<uint8_t> project(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + 18824);
  ASSERT_EQ(e->getChunk(&second, true), 18824);
  EXPECT_EQ(std::memcmp(first, second, 18824), 0);
  EXPECT_EQ(std::memcmp(second, project.data(), 18824), 0);
}
