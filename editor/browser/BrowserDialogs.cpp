// The browser's save dialogs and what it opens with the desktop.
#include <cstring>

#include "editor/browser/BrowserNames.h"
#include "editor/browser/PresetBrowser.h"
#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/COptionMenu.h"

using VSTGUI::CNewFileSelector;

namespace {

constexpr const char* kManual = "Vortrel_15_Manual.pdf";

}  // namespace

bool PresetBrowser::runFileSelector(VSTGUI::CFrame* frame, VSTGUI::CBaseObject* delegate, BrowserType type,
                                    const char* title) {
  if (type != kPresetBrowser && type != kShapeBrowser) return false;
  fileDialogKind = type == kShapeBrowser ? 2 : 1;
  CNewFileSelector* selector = CNewFileSelector::create(frame, CNewFileSelector::kSelectSaveFile);
  if (!selector) return false;
  // The dialog opens in the folder the menus show, made now if this is its first file.
  makeFolderForWriting(type);
  char folder[kBrowserPathSize];
  getBasePath(folder, type);
  if (type == kShapeBrowser)
    selector->setDefaultExtension(VSTGUI::CFileExtension("Shape", "shp", "shp"));
  else
    selector->setDefaultExtension(VSTGUI::CFileExtension("Preset", "fxp", "fxp"));
  selector->setInitialDirectory(folder);
  selector->setTitle(title);
  const bool started = selector->run(delegate);
  selector->forget();  // the frame keeps a running dialog
  return started;
}

bool PresetBrowser::fileSelectorEnded(VSTGUI::CBaseObject* sender, const char* message) {
  if (!sender || !message ||
      (message != CNewFileSelector::kSelectEndMessage && std::strcmp(message, CNewFileSelector::kSelectEndMessage)) ||
      !sender->isTypeOf("CNewFileSelector"))
    return false;
  if (fileDialogKind != 1 && fileDialogKind != 2) return true;
  const BrowserType type = fileDialogKind == 2 ? kShapeBrowser : kPresetBrowser;
  const auto* selector = static_cast<CNewFileSelector*>(sender);
  if (selector->getNumSelectedFiles() > 0) {
    const char* chosen = selector->getSelectedFile(0);
    const size_t length = chosen ? std::strlen(chosen) : 0;
    if (length < 5) return true;
    char path[kBrowserPathSize] = {};
    const char* extension = type == kShapeBrowser ? ".shp" : ".fxp";
    // A path too long for the engine's buffers is not cut into another name: nothing is saved.
    if (length >= sizeof(path)) return true;
    std::memcpy(path, chosen, length + 1);
    if (!hasExtensionIgnoringCase(path, extension) && !appendBounded(path, sizeof(path), extension)) return true;
    host.saveFile(type, path);
  }
  updateMenu(type);
  refind(type);
  updateTableMenuCheckmarks(type);
  return true;
}

void PresetBrowser::ShowPresetsFolderOrManualInOS(bool manual) {
  char target[kBrowserPathSize];
  getBasePath(target, kPresetBrowser);
  if (!target[0]) return;
  if (manual) {
    if (!appendBounded(target, sizeof(target), kManual)) return;
  } else {
    makeFolderForWriting(kPresetBrowser);
  }
  openWithDesktop(target);
}

bool PresetBrowser::openWithDesktop(const char* target) {
  if (!target || !target[0]) return false;
  return launch({"xdg-open", target});
}
