// The browser's save dialogs and what it opens with the desktop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/browser/BrowserNames.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/browser/ShellOpen.h"
#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/COptionMenu.h"

using VSTGUI::CNewFileSelector;

namespace {

constexpr const char* kManual = "Vortrel_15_Manual.pdf";
constexpr const char* kOpener = "xdg-open";
constexpr const char* kCannotOpen = "Could not open";

}  // namespace

bool PresetBrowser::runFileSelector(VSTGUI::CFrame* frame, VSTGUI::CBaseObject* delegate, BrowserType type,
                                    const char* title) {
  if (type != kPresetBrowser && type != kShapeBrowser) return false;
  forgetEndedDialogs();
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
  if (started)
    dialogs.push_back(RunningDialog{selector, type});  // the creation's reference
  else {
    host.showMessage("No save dialog", selector->getFailure());
    selector->forget();
  }
  return started;
}

void PresetBrowser::forgetEndedDialogs() {
  dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                               [](const RunningDialog& d) {
                                 if (d.selector->isRunning()) return false;
                                 d.selector->forget();
                                 return true;
                               }),
                dialogs.end());
}

bool PresetBrowser::fileSelectorEnded(VSTGUI::CBaseObject* sender, const char* message) {
  if (!sender || !message ||
      (message != CNewFileSelector::kSelectEndMessage && std::strcmp(message, CNewFileSelector::kSelectEndMessage)) ||
      !sender->isTypeOf("CNewFileSelector"))
    return false;
  const auto it =
      std::find_if(dialogs.begin(), dialogs.end(), [sender](const RunningDialog& d) { return d.selector == sender; });
  if (it == dialogs.end()) return true;
  const BrowserType type = it->type;
  auto* selector = it->selector;
  dialogs.erase(it);
  // The list's reference goes when this call ends.
  VSTGUI::CBaseObjectGuard release(selector);
  selector->forget();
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
    if (!host.saveFile(type, path)) {
      const bool shape = type == kShapeBrowser;
      const std::string text =
          std::string(path) + " could not be written, so the " + (shape ? "shape" : "preset") + " was not saved.";
      host.showMessage(shape ? "Shape not saved" : "Preset not saved", text.c_str());
    }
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
  const pid_t pid = launch({kOpener, target});
  if (pid < 0) {
    const std::string text =
        std::string(target) + " could not be opened: " + whyNotStarted(pid, kOpener, "xdg-utils") + ".";
    host.showMessage(kCannotOpen, text.c_str());
    return false;
  }
  if (pid > 0) openings.push_back(Opening{pid, target});
  return true;
}

void PresetBrowser::idle() {
  for (size_t i = 0; i < openings.size();) {
    const std::optional<int> status = childEnded(openings[i].pid);
    if (!status) {
      i++;
      continue;
    }
    const std::string target = std::move(openings[i].target);
    openings.erase(openings.begin() + long(i));
    // An end that could not be read, or by a signal (ours at the window's close), is no failure
    // to tell.
    if (*status > 0) {
      const std::string text =
          target + " could not be opened: \"" + kOpener + "\" ended with status " + std::to_string(*status) + ".";
      host.showMessage(kCannotOpen, text.c_str());
    }
  }
}

void PresetBrowser::stopWatching() {
  for (const RunningDialog& d : dialogs) d.selector->forget();
  dialogs.clear();
  for (const Opening& o : openings) unwatchChild(o.pid);
  openings.clear();
}
