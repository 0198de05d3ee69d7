// window_render <resources folder> <out.png> [zoom]   (window_render_mfx: Vortrel_MFX's window)
//
// Renders the editor's whole window with default settings, as the plug-in builds it, into a
// PNG: the plug-in object is made in this process with an empty presets folder (so no user
// configuration is read), its editor opened without a system window, idled and its frame's
// back buffer saved. docs/window.png (docs/window_mfx.png) is this at zoom 1.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/LFOGUI.h"
#include "editor/SkinSet.h"
#include "editor/VortrelEdit.h"
#include "host/StubHost.h"
#include "platform/gui/CBitmap.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <resources> <out.png> [zoom]\n", argv[0]);
    return 2;
  }
  // A window without its skins is no picture of it.
  const std::filesystem::path resources(argv[1]);
  if (!std::filesystem::is_directory(resources)) {
    std::fprintf(stderr, "%s: no resources folder %s\n", argv[0], argv[1]);
    return 1;
  }
  for (const vortrel::SkinEntry& skin : vortrel::kSkins)
    if (!std::filesystem::is_regular_file(resources / skin.name)) {
      std::fprintf(stderr, "%s: %s holds no skin %s\n", argv[0], argv[1], skin.name);
      return 1;
    }
  const double zoom = argc > 3 ? std::atof(argv[3]) : 1.0;
  char home[] = "/tmp/vortrel_window_XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_DATA_HOME", (std::string(home) + "/share").c_str(), 1);
  VSTGUI::setResourceDirectory(argv[1]);

  vhost::HostConfig config;
  config.timeInfoAvailable = false;
  vhost::resetStubHost(config);
  AudioEffect* effect = createEffectInstance(vhost::stubHostCallback);
  LFOGUI* editor = LFOGUI::of(effect);
  editor->windowWidth = 708.0 * zoom;
  editor->windowHeight = 343.0 * zoom;
  editor->open(nullptr);
  editor->idle();
  bool saved = false;
  if (VSTGUI::CFrame* frame = editor->getFrame()) {
    frame->paintDirty();
    if (VSTGUI::CBitmap* image = frame->getBackBuffer()) saved = image->savePNG(argv[2]);
  }
  editor->close();
  delete effect;
  std::filesystem::remove_all(home);
  if (!saved) std::fprintf(stderr, "could not write %s\n", argv[2]);
  return saved ? 0 : 1;
}
