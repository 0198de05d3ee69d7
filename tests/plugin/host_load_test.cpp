// Both built bundles load in our own VST 2 host through VSTPluginMain, show the record a host
// expects, export only their entry points and version data, and run a host's life cycle.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

struct BundleCase {
  const char* name;
  const char* otherName;
};

// Google Test calls this to print the parameter in test names and failure messages, so only the
// bundle's own name appears and the partner name never does.
void PrintTo(const BundleCase& c, std::ostream* os) { *os << c.name; }

// Both helpers go by GetParam().name, so each test runs once for each deliverable without naming
// it.
class BundleLoad : public ::testing::TestWithParam<BundleCase> {
 protected:
  std::string path() const { return vhost::bundlePath(GetParam().name); }
  std::unique_ptr<vhost::Plugin> load(const vhost::HostConfig& cfg = vhost::HostConfig()) {
    return bundles::load(GetParam().name, cfg);
  }
};

// Only the output channels are checked, and the scan stops at the first NaN or infinity; buffers
// with no samples count as finite.
bool allFinite(const vhost::AudioBuffers& b) {
  for (const auto& ch : b.out)
    for (float v : ch)
      if (!std::isfinite(v)) return false;
  return true;
}

// Symbols the shared object defines in its dynamic symbol table.
std::set<std::string> exportedSymbols(const std::string& path) {
  std::set<std::string> names;
  // The path is single-quoted for the shell and stderr is discarded, so a missing nm or unreadable
  // file yields an empty set, which fails the exact comparison below instead of aborting.
  std::string cmd = "nm -D --defined-only '" + path + "' 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string address, type, name;
    // nm prints "address type name" per symbol; any line without all three fields is skipped.
    if (in >> address >> type >> name) names.insert(name);
  }
  pclose(pipe);
  return names;
}

}  // namespace

TEST_P(BundleLoad, EntryPointBuildsARecordAHostCanUse) {
  auto p = load();
  ASSERT_TRUE(p);
  AEffect* e = p->effect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_NE(e->object, nullptr);
  EXPECT_NE(e->dispatcher, nullptr);
  EXPECT_NE(e->setParameter, nullptr);
  EXPECT_NE(e->getParameter, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  // CCONST packs the four characters into one 32-bit ID, the same value both deliverables must
  // report.
  EXPECT_EQ(e->uniqueID, CCONST('Q', 'v', 't', 'r'));
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 70);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  // Only these flag bits are required; other bits may be set, but the synth flag must be clear.
  const VstInt32 wanted = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanMono;
  EXPECT_EQ(e->flags & wanted, wanted);
  EXPECT_EQ(e->flags & effFlagsIsSynth, 0);
  // The entry point asked the host for its version before building anything.
  ASSERT_FALSE(p->calls().empty());
  EXPECT_EQ(p->calls().front().opcode, audioMasterVersion);
}

// With the host reporting VST version 0, the entry point is expected to build nothing, and the
// load error must say so.
TEST_P(BundleLoad, HostWithoutVersionGetsNoObject) {
  vhost::HostConfig cfg;
  cfg.vstVersion = 0;
  std::string error;
  EXPECT_FALSE(vhost::Plugin::load(path(), cfg, &error));
  EXPECT_NE(error.find("no object"), std::string::npos) << error;
}

// A bundle that does not load gives its reason, and the host goes on.
TEST(BundleLoadFailure, ReportsWhyTheSharedObjectDidNotOpen) {
  // Both paths fail inside dlopen: one does not exist, the other exists but is not an ELF file;
  // the error must carry the prefix and the system's own reason.
  const struct {
    const char* path;
    const char* reasonHas;
  } cases[] = {
      {"/nonexistent/Vortrel/Vortrel.so", "No such file"},
      {VORTREL_SOURCE_DIR "/README.md", "invalid ELF header"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(vhost::Plugin::load(c.path, vhost::HostConfig(), &error));
    EXPECT_NE(error.find("dlopen failed"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
  }
}

TEST_P(BundleLoad, LegacyMainSymbolBuildsTheSameObject) {
  // RTLD_NOW resolves every symbol at open, so an unresolved reference fails here rather than at
  // the first call.
  void* lib = dlopen(path().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  void* viaMain = dlsym(lib, "main");
  void* viaEntry = dlsym(lib, "VSTPluginMain");
  EXPECT_NE(viaMain, nullptr);
  EXPECT_NE(viaEntry, nullptr);
  if (viaMain) {
    std::string error;
    // The object is built through the legacy symbol alone, bypassing VSTPluginMain, to show both
    // paths give the same record.
    auto p = vhost::Plugin::fromEntry(reinterpret_cast<VstPluginMainProc>(viaMain), vhost::HostConfig(), &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->effect()->uniqueID, CCONST('Q', 'v', 't', 'r'));
    EXPECT_EQ(p->effect()->numParams, 70);
  }
  dlclose(lib);
}

TEST_P(BundleLoad, ExportsOnlyEntryPointsAndItsOwnVersionData) {
  const std::string name = GetParam().name;
  const std::string other = GetParam().otherName;
  // The set must match exactly: for "Vortrel" that is VSTPluginMain, main, VortrelVersionString
  // and VortrelVersionNumber, nothing else.
  std::set<std::string> expected = {"VSTPluginMain", "main", name + "VersionString", name + "VersionNumber"};
  EXPECT_EQ(exportedSymbols(path()), expected);

  void* lib = dlopen(path().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const double* number = static_cast<const double*>(dlsym(lib, (name + "VersionNumber").c_str()));
  ASSERT_NE(number, nullptr);
  EXPECT_DOUBLE_EQ(*number, 1.763);
  const char* text = static_cast<const char*>(dlsym(lib, (name + "VersionString").c_str()));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find(name), std::string::npos) << text;
  // The partner deliverable's version symbol and a createEffectInstance symbol must both be absent
  // from this library.
  EXPECT_EQ(dlsym(lib, (other + "VersionNumber").c_str()), nullptr);
  EXPECT_EQ(dlsym(lib, "createEffectInstance"), nullptr);
  dlclose(lib);
}

TEST_P(BundleLoad, RunsAHostsLifeCycle) {
  vhost::HostConfig cfg;
  cfg.tempo = 128.0;
  auto p = load(cfg);
  ASSERT_TRUE(p);
  // Resume asked the host for events and told it about the I/O.
  EXPECT_GE(p->callCount(audioMasterWantMidi), 1);
  EXPECT_GE(p->callCount(audioMasterIOChanged), 1);
  EXPECT_EQ(p->effect()->initialDelay, 0);

  vhost::AudioBuffers buf(2, 2, 512);
  for (int i = 0; i < 512; ++i) {
    buf.in[0][i] = 0.5f * std::sin(0.05f * i);
    buf.in[1][i] = 0.5f * std::cos(0.03f * i);
  }
  p->clearRecords();
  for (int block = 0; block < 8; ++block) {
    // A sentinel is written into the outputs before each block, so a block that leaves any output
    // untouched shows up at out[0][0].
    buf.fillOutput(12345.0f);
    // Each block gets a note-on that moves by seven frames per block and a note-off at frame 400.
    p->process(buf, {vhost::midiEvent(block * 7, 0x90, 60, 100), vhost::midiEvent(400, 0x80, 60, 0)});
    EXPECT_TRUE(allFinite(buf)) << "block " << block;
    EXPECT_NE(buf.out[0][0], 12345.0f) << "replacing processing writes every output";
  }
  // One time-information request per block, with the engine's mask.
  ASSERT_EQ(p->timeRequests().size(), 8u);
  for (VstInt32 mask : p->timeRequests()) EXPECT_EQ(mask, 0x60D);

  // Rate and block size are changed only between suspend and resume, the order a host keeps.
  p->suspend();
  p->setSampleRate(96000.0f);
  p->setBlockSize(128);
  p->resume();
  vhost::AudioBuffers small(2, 2, 128);
  small.fillInput(0.25f);
  for (int block = 0; block < 4; ++block) {
    p->process(small);
    EXPECT_TRUE(allFinite(small));
  }
  // Stopped transport, then no time information at all: both blocks must run, and the output of
  // the last is checked.
  p->config().playing = false;
  p->process(small);
  p->config().timeInfoAvailable = false;
  p->process(small);
  EXPECT_TRUE(allFinite(small));
}

// The bundle's own block asks the host for time information; at that moment the thread runs
// with denormals flushed, and the host's mode is back once the block returns.
TEST_P(BundleLoad, BlocksRunWithDenormalsFlushedAndRestoreTheHostsMode) {
  auto p = load();
  ASSERT_TRUE(p);
  // The host thread's mode is saved here and restored right after the block, before any assertion
  // can return early.
  const unsigned saved = _mm_getcsr();
  const unsigned hostMode = saved & ~(0x8000u | 0x0040u);  // no flush-to-zero, no denormals-are-zero
  _mm_setcsr(hostMode);
  p->clearRecords();
  vhost::AudioBuffers buf(2, 2, 256);
  buf.fillInput(0.25f);
  p->process(buf);
  const unsigned after = _mm_getcsr();
  _mm_setcsr(saved);
  int inBlock = 0;
  // Only time requests made during processing are counted; each must have been made with both
  // flush bits set.
  for (const auto& c : p->calls()) {
    if (!c.duringProcess || c.opcode != audioMasterGetTime) continue;
    ++inBlock;
    EXPECT_EQ(c.fpMode & 0x8040u, 0x8040u);
  }
  EXPECT_EQ(inBlock, 1);
  EXPECT_EQ(after & ~0x3Fu, hostMode & ~0x3Fu);  // bits 0-5 are sticky exception flags
}

// Each round's plug-in is destroyed at the end of its iteration, so every load after the first
// follows an unload.
TEST_P(BundleLoad, LoadsAgainAfterUnload) {
  for (int round = 0; round < 3; ++round) {
    auto p = load();
    ASSERT_TRUE(p) << "round " << round;
    vhost::AudioBuffers buf(2, 2, 64);
    p->process(buf);
    EXPECT_TRUE(allFinite(buf));
  }
}

TEST_P(BundleLoad, EditorAnnouncesItsRectangle) {
  auto p = load();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->hasEditor());
  // The rectangle starts zeroed, so an editorRect that writes nothing fails the size checks.
  ERect r{};
  ASSERT_TRUE(p->editorRect(&r));
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_GT(r.bottom - r.top, 0);
}

// The test-name generator uses the bundle name, giving suffixes Vortrel and Vortrel_MFX.
INSTANTIATE_TEST_SUITE_P(Bundles, BundleLoad,
                         ::testing::Values(BundleCase{"Vortrel", "Vortrel_MFX"}, BundleCase{"Vortrel_MFX", "Vortrel"}),
                         [](const ::testing::TestParamInfo<BundleCase>& info) { return std::string(info.param.name); });

// The two deliverables live side by side in one host process without sharing state.
TEST(BothBundles, LoadTogetherAndStayIndependent) {
  auto a = bundles::load("Vortrel");
  ASSERT_TRUE(a);
  auto b = bundles::load("Vortrel_MFX");
  ASSERT_TRUE(b);
  // Distinct library handles and effect objects show the two bundles were not merged into one
  // loaded image.
  EXPECT_NE(a->library(), b->library());
  EXPECT_NE(a->effect()->object, b->effect()->object);

  const float before = b->getParameter(38);
  // The new value is chosen to differ from b's current one, so a change leaking across would be
  // seen on b.
  a->setParameter(38, before == 0.25f ? 0.75f : 0.25f);
  EXPECT_EQ(b->getParameter(38), before);
  EXPECT_NE(a->getParameter(38), before);

  vhost::AudioBuffers buf(2, 2, 256);
  buf.fillInput(0.1f);
  a->process(buf);
  b->process(buf);
  // Each host object received only its own plug-in's calls.
  EXPECT_EQ(a->timeRequests().size(), 1u);
  EXPECT_EQ(b->timeRequests().size(), 1u);
}
