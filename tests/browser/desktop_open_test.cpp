// Opening the presets folder and the manual with the desktop: one argument vector, no shell,
// so a folder name full of shell syntax reaches the program unchanged.
#include <chrono>
#include <cstdlib>

#include "editor/browser/ShellOpen.h"
#include "tests/browser/BrowserFixture.h"

namespace {

class DesktopOpenTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // A presets folder whose path means something to a shell.
    roots.dataHome = dir / "da'ta $(touch pwned) \"x\";`touch pwned2`";
    base = roots.dataHome + "/Qorv Records/Vortrel Presets/";
  }
};

}  // namespace

TEST_F(DesktopOpenTest, FolderAndManualGoOutAsOneArgument) {
  PresetBrowser& b = open();
  b.ShowPresetsFolderOrManualInOS(false);
  b.ShowPresetsFolderOrManualInOS(true);
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", base}));
  EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", base + "Vortrel_15_Manual.pdf"}));
  // Showing the folder makes it, so there is something to show.
  struct stat st;
  EXPECT_EQ(stat(base.c_str(), &st), 0);
}

TEST_F(DesktopOpenTest, RealStartPassesTheArgumentUnchanged) {
  makeFolders(dir / "bin");
  const std::string script = dir / "bin/xdg-open";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "got.tmp") << "'\nmv '" << (dir / "got.tmp") << "' '"
      << (dir / "got") << "'\n";
  }
  chmod(script.c_str(), 0755);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ((dir / "bin") + ":/usr/bin:/bin").c_str(), 1);
  // The default launcher.
  browser = std::make_unique<PresetBrowser>(host, fields(), roots);
  EXPECT_TRUE(browser->openWithDesktop(base.c_str()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  struct stat st;
  while (stat((dir / "got").c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) usleep(2000);
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream f(dir / "got");
  const std::string got((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(got, "1\n" + base + "\n");
  EXPECT_NE(stat((dir / "pwned").c_str(), &st), 0);
  EXPECT_NE(stat("pwned2", &st), 0);
}

TEST_F(DesktopOpenTest, MissingProgramIsAQuietFailure) {
  EXPECT_FALSE(spawnDetached({"vortrel-no-such-program-here", "x"}));
  EXPECT_FALSE(spawnDetached({}));
}
