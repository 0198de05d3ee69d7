// Files that are not what a load or a save expects: a FIFO, a device, a folder or a dangling
// link where a preset or shape should be; a link where a file is saved; a save that cannot be
// finished. Loads refuse them promptly and change nothing; saves replace the name in the
// folder and never the file a link leads to, nor a file they could not write in full.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chunk_support.h"
#include "tests/engine/fifo_watchdog.h"
#include "tests/gui/ScopedEnv.h"

using namespace chunktest;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Something that is not a regular file, made at path.
struct OddFile {
  const char* what;
  std::function<bool(const std::string&)> make;
};

const OddFile kOddFiles[] = {
    {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
    {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
    {"link to a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }},
    {"dangling link", [](const std::string& p) { return symlink("nowhere.bin", p.c_str()) == 0; }},
};

// The engine as the editor drives it, for each way of loading.
struct Load {
  const char* name;
  void (*load)(LfoDSP*, const std::string&);
};
const Load kLoads[] = {{"odd.fxp", loadPresetFile}, {"odd.shp", loadShapeFile}};

}  // namespace

TEST(FilesOdd, PresetsAndShapesThatAreNoRegularFilesAreRefusedAtOnce) {
  for (const OddFile& odd : kOddFiles) {
    for (const Load& l : kLoads) {
      SCOPED_TRACE(std::string(odd.what) + " " + l.name);
      TempDir dir;
      const std::string path = dir.file(l.name);
      ASSERT_TRUE(odd.make(path));
      Engine e = makeEngine();
      drawThreePointGraph(e.get(), 0);
      const std::vector<uint8_t> before = chunkOf(e.get());
      EXPECT_TRUE(returnsWithoutBlocking([&] { l.load(e.get(), path); }, path));
      EXPECT_EQ(chunkOf(e.get()), before);
      EXPECT_TRUE(pauseReleased(e.get()));
      EXPECT_TRUE(producesAudio(e.get()));
    }
  }
}

// The editor loads the configured default preset while the host creates the plug-in.
TEST(FilesOdd, ADefaultPresetThatIsAFifoDoesNotHoldUpTheHost) {
  TempDir home;
  const std::filesystem::path presets = home.path / "data/Qorv Records/Vortrel Presets";
  ASSERT_TRUE(std::filesystem::create_directories(presets));
  writeFile((presets / "VortrelConfig.txt").string(), bytesOf("[64][0][Odd.fxp][1][30]\n\n\n\n"));
  const std::string fifo = (presets / "Odd.fxp").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  Engine e;
  {
    ScopedEnv data("XDG_DATA_HOME", (home.path / "data").string());
    EXPECT_TRUE(returnsWithoutBlocking([&] { e = makeEngine(); }, fifo));
  }

  ASSERT_TRUE(e);
  EXPECT_EQ(e->scope.waveformDisplay, true);  // the values after the path were read
  EXPECT_TRUE(pauseReleased(e.get()));
  EXPECT_TRUE(producesAudio(e.get()));
}

namespace {

// The three writers, each saving to path and telling whether it wrote.
struct Save {
  const char* name;
  bool (*save)(LfoDSP*, const std::string&);
  size_t size;  // of a whole file; 0 when it varies
};

bool saveMidiFile(LfoDSP* e, const std::string& path) {
  e->suspend();                // no audio runs in these tests: the pause is taken at once
  e->clock.lastTempo = 999.0;  // a short render
  std::snprintf(e->exchange.handoverPath, sizeof e->exchange.handoverPath, "%s", path.c_str());
  const bool written = e->saveMIDIFile(1);
  e->resume();
  return written;
}

const Save kSaves[] = {
    {"p.fxp", [](LfoDSP* e, const std::string& p) { return e->SavePreset(p.c_str()); }, 18884},
    {"s.shp", [](LfoDSP* e, const std::string& p) { return e->SaveShape_New(p.c_str()); }, 11592},
    {"temp.mid", saveMidiFile, 0},
};

// Files may grow to at most `bytes` while it lives; writing past that fails with EFBIG, as on
// a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = bytes;
    ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
  }
  bool ok = false;

 private:
  rlimit saved{};
  void (*previousHandler)(int) = nullptr;
};

}  // namespace

TEST(FilesOdd, ASaveReplacesALinkAndLeavesTheFileItLedToAlone) {
  for (const Save& s : kSaves) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    const std::string victim = dir.file("someone else's.txt");
    writeFile(victim, bytesOf("keep me"));
    const std::string path = dir.file(s.name);
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    Engine e = makeEngine();
    EXPECT_TRUE(s.save(e.get(), path));

    EXPECT_EQ(readFile(victim), bytesOf("keep me"));
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const std::vector<uint8_t> saved = readFile(path);
    if (s.size) {
      EXPECT_EQ(saved.size(), s.size);
    }
    EXPECT_GT(saved.size(), 40u);
    std::vector<std::string> names{s.name, "someone else's.txt"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(namesIn(dir.path), names);
  }
}

TEST(FilesOdd, ASaveThatCannotBeWrittenInFullLeavesTheOldFile) {
  for (const Save& s : kSaves) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    const std::string path = dir.file(s.name);
    writeFile(path, bytesOf("the file saved before"));
    Engine e = makeEngine();
    bool written = true;
    {
      FileSizeLimit full(1024);
      ASSERT_TRUE(full.ok);
      written = s.save(e.get(), path);
    }
    EXPECT_FALSE(written);
    if (std::string(s.name) == "temp.mid") {
      EXPECT_EQ(e->exchange.midiFileWritten, 0);
    }
    EXPECT_EQ(readFile(path), bytesOf("the file saved before"));
    EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{s.name});  // nothing left behind
    EXPECT_TRUE(pauseReleased(e.get()));

    // With room again the same save replaces it.
    EXPECT_TRUE(s.save(e.get(), path));
    EXPECT_NE(readFile(path), bytesOf("the file saved before"));
  }
}

// A folder standing at the file's name, or a folder that is not there: the save writes
// nothing and says so.
TEST(FilesOdd, ASaveThatCannotBeWrittenSaysSo) {
  for (const Save& s : kSaves) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    const std::string taken = dir.file(s.name);
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    Engine e = makeEngine();
    EXPECT_FALSE(s.save(e.get(), taken));
    EXPECT_FALSE(s.save(e.get(), dir.file(std::string("missing/") + s.name)));
    EXPECT_TRUE(std::filesystem::is_empty(taken));
    EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{s.name});
    EXPECT_TRUE(pauseReleased(e.get()));
  }
}

TEST(FilesOdd, AReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.file("p.fxp");
  writeFile(path, bytesOf("old"));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  Engine e = makeEngine();
  e->SavePreset(path.c_str());
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(readFile(path).size(), 18884u);
}

// A path of any length the system opens (up to 4095 bytes) is saved whole, also where the new
// file's longer name would pass that length beside it, and a preset or shape saved there loads
// back through the editor's path and the engine's; one byte more is refused, and nothing is
// left behind.
TEST(FilesOdd, PathsAsLongAsTheSystemTakesAreSavedAndLoadedWhole) {
  for (const Save& s : kSaves) {
    for (const size_t length : {size_t(1000), size_t(3000), size_t(PATH_MAX - 1), size_t(PATH_MAX)}) {
      // The export's path is the editor's, which never passes the buffer.
      if (!s.size && length >= PATH_MAX) continue;
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(length));
      TempDir dir;
      // Folders of 200 bytes, then a name of 51 to 251 bytes that brings the path to its length.
      std::string folder = dir.path.string() + "/";
      while (folder.size() + 201 + 50 < length) folder += std::string(200, 'f') + "/";
      ASSERT_TRUE(std::filesystem::create_directories(folder));
      const std::string path =
          folder + std::string(length - folder.size() - 4, 'n') + (s.name + std::strlen(s.name) - 4);
      ASSERT_EQ(path.size(), length);
      Engine e = makeEngine();
      const bool takes = length < PATH_MAX;
      EXPECT_EQ(s.save(e.get(), path), takes);
      EXPECT_EQ(namesIn(folder).size(), takes ? 1u : 0u);
      if (!takes || !s.size) continue;
      EXPECT_EQ(readFile(path).size(), s.size);
      Engine b = makeEngine();
      const bool preset = s.size == 18884;
      (preset ? loadPresetFile : loadShapeFile)(b.get(), path);
      EXPECT_EQ(b->exchange.fileLoaded, 1);
      EXPECT_EQ(std::string(preset ? b->exchange.lastPresetPath : b->exchange.lastShapePath), path);
    }
  }
}
