// State chunks and presets between the two deliverables, through the VST 2 interface as a host
// uses it: a preset saved by Vortrel (fixture) and a chunk taken from either bundle load into
// the other with the same settings and give back the same record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

using bundles::load;

std::vector<uint8_t> getChunk(vhost::Plugin& p, bool isPreset) {
  void* data = nullptr;
  const VstIntPtr n = p.dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  if (n <= 0 || !data) return {};
  const auto* b = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(b, b + n);
}

void setChunk(vhost::Plugin& p, std::vector<uint8_t> chunk, bool isPreset) {
  p.dispatch(effSetChunk, isPreset ? 1 : 0, VstIntPtr(chunk.size()), chunk.data());
}

// The chunk of a program file, read the way a host reads one: big-endian size at 56, data
// from 60.
std::vector<uint8_t> chunkOfProgramFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 60) return {};
  const uint32_t n = uint32_t(b[56]) << 24 | uint32_t(b[57]) << 16 | uint32_t(b[58]) << 8 | b[59];
  if (60 + size_t(n) > b.size()) return {};
  return std::vector<uint8_t>(b.begin() + 60, b.begin() + 60 + n);
}

}  // namespace

TEST(FilesCross, PresetSavedByVortrelLoadsInBothDeliverables) {
  const std::vector<uint8_t> chunk =
      chunkOfProgramFile(std::string(VORTREL_SOURCE_DIR) + "/tests/fixtures/files_preset_vortrel.fxp");
  ASSERT_EQ(chunk.size(), 18824u);
  for (const char* name : {"Vortrel", "Vortrel_MFX"}) {
    SCOPED_TRACE(name);
    auto p = load(name);
    ASSERT_TRUE(p);
    setChunk(*p, chunk, true);
    EXPECT_EQ(p->getParameter(0), 0.25f);
    EXPECT_EQ(p->getParameter(12), 0.75f);
    EXPECT_EQ(p->getParameter(14), 1.0f);
    EXPECT_EQ(p->getParameter(38), 0.625f);
    EXPECT_EQ(p->getParameter(41), 0.625f);
    EXPECT_EQ(p->getParameter(22), 4.0f * 0.09090909f);
    EXPECT_EQ(p->getParameter(66), 30.0f / 92.0f);
    // Every value in the record is exact in single precision, so it comes back byte for byte.
    EXPECT_EQ(getChunk(*p, true), chunk);
  }
}

TEST(FilesCross, ChunkFromOneDeliverableRestoresTheOther) {
  const std::pair<const char*, const char*> pairs[] = {{"Vortrel", "Vortrel_MFX"}, {"Vortrel_MFX", "Vortrel"}};
  for (const auto& [from, to] : pairs) {
    SCOPED_TRACE(std::string(from) + " -> " + to);
    auto a = load(from);
    ASSERT_TRUE(a);
    const float values[][2] = {{0, 0.75f}, {3, 0.25f}, {12, 0.375f}, {16, 0.5f}, {38, 0.5f}, {41, 0.25f}, {69, 0.75f}};
    for (const auto& v : values) a->setParameter(VstInt32(v[0]), v[1]);
    const std::vector<uint8_t> chunk = getChunk(*a, false);
    ASSERT_EQ(chunk.size(), 18824u);

    auto b = load(to);
    ASSERT_TRUE(b);
    setChunk(*b, chunk, false);
    for (int i = 0; i < 70; i++) EXPECT_EQ(b->getParameter(i), a->getParameter(i)) << "parameter " << i;
    EXPECT_EQ(getChunk(*b, false), chunk);
  }
}

// A host that hands over a damaged chunk gets a plug-in that is unchanged and still plays.
TEST(FilesCross, TruncatedChunkThroughTheDispatcherChangesNothing) {
  for (const char* name : {"Vortrel", "Vortrel_MFX"}) {
    SCOPED_TRACE(name);
    auto p = load(name);
    ASSERT_TRUE(p);
    p->setParameter(12, 0.3f);
    const std::vector<uint8_t> before = getChunk(*p, false);
    std::vector<uint8_t> cut(before.begin(), before.begin() + 18000);
    setChunk(*p, cut, false);
    EXPECT_EQ(getChunk(*p, false), before);
    vhost::AudioBuffers buffers(2, 2, 256);
    buffers.fillInput(0.5f);
    p->process(buffers);
    p->process(buffers);
    double energy = 0;
    for (float v : buffers.out[0]) energy += std::fabs(v);
    if (std::string(name) == "Vortrel") {
      EXPECT_GT(energy, 1.0);
    }
  }
}
