// The factory set: the committed files are what the generator makes with the plug-in, they
// load in the engine, and installing them fills the presets folder without replacing a file
// the user already has.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/EngineForTests.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kFactory = std::string(VORTREL_SOURCE_DIR) + "/factory/presets";

// Runs a program to its end; its exit status, or -1.
int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Relative path -> contents of every preset and shape under folder.
std::map<std::string, std::string> tree(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = contents(e.path());
  return out;
}

class FactorySetTest : public BrowserFixture {
 protected:
  // The install command's script, for a user whose home is in the test's folder.
  int install() {
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    return run({"cmake", "-DVORTREL_FACTORY_DIR=" + kFactory, "-P",
                std::string(VORTREL_SOURCE_DIR) + "/factory/InstallFactorySet.cmake"});
  }
};

}  // namespace

TEST_F(FactorySetTest, CommittedFilesAreWhatThePlugInMakes) {
  const std::string made = dir / "made";
  ASSERT_EQ(run({std::string(VORTREL_BINARY_DIR) + "/factory/vortrel_make_factory", made}), 0);
  const auto committed = tree(kFactory);
  EXPECT_EQ(committed.size(), 24u);
  EXPECT_EQ(tree(made), committed);
}

TEST_F(FactorySetTest, EveryFileLoadsAndTheMenusListThem) {
  makeFolders(parentOf(base));
  fs::copy(kFactory, base, fs::copy_options::recursive);
  open();
  EXPECT_EQ(rows(presetMenu), (std::vector<std::string>{"[Rhythmic]", "[Sweeps]", "[Textures]"}));
  EXPECT_EQ(rows(submenu(presetMenu, "Sweeps")),
            (std::vector<std::string>{"Band Rise", "Phaser Drift", "Resonant Wah", "Slow Low-Pass"}));
  EXPECT_EQ(shapeMenu->getNbEntries(), 12);

  browsertest::Engine engine;
  const std::vector<unsigned char> blank = engine.chunk();
  std::vector<std::vector<unsigned char>> seen;
  for (const MenuEntry& f : browser->files(kPresetBrowser)) {
    engine.load(83, (base + f.relativePath).c_str());
    const std::vector<unsigned char> state = engine.chunk();
    EXPECT_NE(state, blank) << f.relativePath;
    for (const auto& other : seen) EXPECT_NE(state, other) << f.relativePath;
    seen.push_back(state);
  }
  EXPECT_EQ(seen.size(), 12u);
  // Each shape changes the shown graph; saving it again gives the same file.
  for (const MenuEntry& f : browser->files(kShapeBrowser)) {
    const std::string path = base + "Shapes/" + f.relativePath;
    engine.load(77, path.c_str());
    engine.dsp()->SaveShape_New((dir / "again.shp").c_str());
    EXPECT_EQ(contents(dir / "again.shp"), contents(path)) << f.relativePath;
  }
}

TEST_F(FactorySetTest, InstallKeepsTheUsersFiles) {
  const std::string mine = base + "Sweeps/Band Rise.fxp";
  file("Sweeps/Band Rise.fxp", "my own band rise");
  const int status = install();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(contents(mine), "my own band rise");
  auto installed = tree(base);
  EXPECT_EQ(installed.size(), 24u);
  auto factory = tree(kFactory);
  factory.erase("Sweeps/Band Rise.fxp");
  installed.erase("Sweeps/Band Rise.fxp");
  EXPECT_EQ(installed, factory);
}

TEST_F(FactorySetTest, InstallGoesWhereThePlugInLooks) {
  // An existing presets folder further down the candidates is the one the plug-in uses.
  makeFolders(dir / "home/.vst/Vortrel Presets");
  const int status = install();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(tree(dir / "home/.vst/Vortrel Presets").size(), 24u);
  EXPECT_FALSE(fs::exists(base));
  EXPECT_EQ(findPresetsFolder(roots, 0), dir / "home/.vst/Vortrel Presets/");
}
