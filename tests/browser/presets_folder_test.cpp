// The presets folder: the six candidates in order, the first that exists, the first candidate
// when none does, and that nothing is made on disk before a file must be written.
#include "tests/browser/BrowserFixture.h"

namespace {

// Adds nothing to BrowserFixture; the tests use its roots, which place every candidate under dir,
// so nothing outside the test folder is read or made.
class PresetsFolderTest : public BrowserFixture {};

}  // namespace

// Each candidate is one root joined to the same folder name and ends in a slash, so callers can
// append file names directly.
TEST_F(PresetsFolderTest, CandidatesInOrder) {
  EXPECT_EQ(presetsFolderCandidates(roots), (std::vector<std::string>{
                                                dir / "data/Qorv Records/Vortrel Presets/",
                                                dir / "usrlocal/share/Qorv Records/Vortrel Presets/",
                                                dir / "home/.vst/Vortrel Presets/",
                                                dir / "usrlocal/lib/vst/Vortrel Presets/",
                                                dir / "home/.lxvst/Vortrel Presets/",
                                                dir / "usr/lib/lxvst/Vortrel Presets/",
                                            }));
}

TEST_F(PresetsFolderTest, RootsFromTheEnvironment) {
  {
    ScopedEnv home("HOME", "/home/someone");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    // With XDG_DATA_HOME unset, dataHome falls back to HOME plus "/.local/share".
    const PresetsFolderRoots r = PresetsFolderRoots::fromEnvironment();
    EXPECT_EQ(r.home, "/home/someone");
    EXPECT_EQ(r.dataHome, "/home/someone/.local/share");
    EXPECT_EQ(presetsFolderCandidates(r).front(), "/home/someone/.local/share/Qorv Records/Vortrel Presets/");
  }
  {
    ScopedEnv home("HOME", "/home/someone");
    ScopedEnv data("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(PresetsFolderRoots::fromEnvironment().dataHome, "/home/someone/.local/share");
  }
  {
    ScopedEnv home("HOME", "/home/someone");
    // The trailing slash of the variable does not give a doubled slash in the candidate.
    ScopedEnv data("XDG_DATA_HOME", "/srv/data/");
    EXPECT_EQ(presetsFolderCandidates(PresetsFolderRoots::fromEnvironment()).front(),
              "/srv/data/Qorv Records/Vortrel Presets/");
  }
  {
    // Even with HOME unset, a home is still found, so the home-based candidates can exist.
    ScopedEnv home("HOME", nullptr);  // the password database's home
    EXPECT_FALSE(PresetsFolderRoots::fromEnvironment().home.empty());
  }
}

TEST_F(PresetsFolderTest, FirstExistingCandidateIsTaken) {
  makeFolders(dir / "home/.lxvst/Vortrel Presets");
  makeFolders(dir / "home/.vst/Vortrel Presets");
  // From index 0 the .vst folder, the third candidate, wins over .lxvst, the fifth; from index 3
  // the search passes .vst and finds .lxvst.
  EXPECT_EQ(findPresetsFolder(roots, 0), dir / "home/.vst/Vortrel Presets/");
  EXPECT_EQ(findPresetsFolder(roots, 3), dir / "home/.lxvst/Vortrel Presets/");
  // A file of that name is no folder.
  makeFolders(dir / "data/Qorv Records");
  // A plain file at the first candidate's path is passed over, so the search goes on to the .vst
  // folder.
  std::ofstream(dir / "data/Qorv Records/Vortrel Presets") << "x";
  EXPECT_EQ(findPresetsFolder(roots, 0), dir / "home/.vst/Vortrel Presets/");
}

TEST_F(PresetsFolderTest, WithoutOneTheFirstCandidateIsMadeOnlyToWriteInIt) {
  PresetBrowser& b = open();
  EXPECT_EQ(std::string(b.basePath()), base);
  struct stat st;
  // stat fails because the base folder was never created.
  EXPECT_NE(stat(base.c_str(), &st), 0);  // opening the window made nothing
  EXPECT_TRUE(presetMenu->getNbEntries() == 0);
  // Writing a shape needs the folder, so the base and its Shapes folder are made here.
  EXPECT_TRUE(b.makeFolderForWriting(kShapeBrowser));
  EXPECT_EQ(stat((base + "Shapes").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(PresetsFolderTest, RootsThatCannotHoldAPathAreLeftOut) {
  roots.dataHome = dir / std::string(kBrowserPathSize - 48, 'd');
  roots.home = "relative/home";
  const std::vector<std::string> candidates = presetsFolderCandidates(roots);
  EXPECT_EQ(candidates.size(), 4u);  // the two under the relative home are gone
  EXPECT_EQ(findPresetsFolder(roots, 0), dir / "usrlocal/share/Qorv Records/Vortrel Presets/");
}

TEST_F(PresetsFolderTest, ShapesFolderFollowsTheBase) {
  PresetBrowser& b = open();
  char path[kBrowserPathSize];
  // The buffer holds kBrowserPathSize bytes; the shape browser's path is the base with "Shapes/"
  // appended.
  b.getBasePath(path, kShapeBrowser);
  EXPECT_EQ(std::string(path), base + "Shapes/");
  b.getBasePath(path, kPresetBrowser);
  EXPECT_EQ(std::string(path), base);
}
