// The browser's save dialogs and what it opens with the desktop.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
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
// The longest path the system opens, its terminator not counted.
constexpr size_t kLongestPath = PATH_MAX - 1;

const char* kindOf(BrowserType type) { return type == kShapeBrowser ? "shape" : "preset"; }
const char* notSavedTitle(BrowserType type) { return type == kShapeBrowser ? "Shape not saved" : "Preset not saved"; }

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
    say("No save dialog", selector->getFailure());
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
  if (selector->wasAnswerTooLong()) {
    say(notSavedTitle(type), std::string("The path chosen in the save dialog is longer than the ") +
                                 std::to_string(kLongestPath) + " bytes the system allows, so the " + kindOf(type) +
                                 " was not saved.");
  } else if (selector->getNumSelectedFiles() > 0) {
    std::string path = selector->getSelectedFile(0);
    const char* extension = type == kShapeBrowser ? ".shp" : ".fxp";
    if (!hasExtensionIgnoringCase(path.c_str(), extension)) {
      path += extension;
      // The dialog asked about the path as it gave it, not about this one: a file of this name
      // is replaced only when the user says so.
      struct stat st;
      if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        Notice question;
        question.question = true;
        question.type = type;
        question.path = path;
        question.title = type == kShapeBrowser ? "Replace shape?" : "Replace preset?";
        question.text = messageNaming("", path, " already exists. OK replaces it; Cancel keeps it and saves nothing.");
        notices.push_back(std::move(question));
        tellWaiting();
        return true;
      }
    }
    saveChosen(type, path);
    return true;
  }
  refreshAfterSave(type);
  return true;
}

void PresetBrowser::saveChosen(BrowserType type, const std::string& path) {
  const bool saved = host.saveFile(type, path.c_str());
  // The scan leaves out names that begin with ".", as the system hides them: the file is
  // there, but nothing in the window will show it.
  const size_t nameAt = path.rfind('/') + 1;
  if (saved && path.compare(nameAt, 1, ".") == 0) {
    const char* unseen = type == kShapeBrowser ? "shape menu never lists it and the shape rocker never steps to it."
                                               : "preset menu never lists it and \"<\" and \">\" never step to it.";
    say(type == kShapeBrowser ? "Hidden shape saved" : "Hidden preset saved",
        messageNaming("", path, std::string(" was saved, but its name begins with \".\", so the ") + unseen));
  } else if (!saved) {
    // Said apart from the other reasons: the save dialog lets longer paths and names be typed.
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    std::string why;
    if (path.size() > kLongestPath)
      why = ": its path is longer than the " + std::to_string(kLongestPath) + " bytes the system allows";
    else if (name > NAME_MAX)
      why = ": its name is longer than the " + std::to_string(NAME_MAX) + " bytes a file name may have";
    say(notSavedTitle(type),
        messageNaming("", path, " could not be written" + why + ", so the " + kindOf(type) + " was not saved."));
  }
  refreshAfterSave(type);
}

void PresetBrowser::refreshAfterSave(BrowserType type) {
  updateMenu(type);
  refind(type);
  updateTableMenuCheckmarks(type);
}

void PresetBrowser::replaceAnswered(bool replace) {
  if (notices.empty() || !notices.front().question || !questionShown) return;
  const Notice asked = std::move(notices.front());
  notices.pop_front();
  questionShown = false;
  if (replace)
    saveChosen(asked.type, asked.path);
  else
    refreshAfterSave(asked.type);  // the dialog may have made folders
  tellWaiting();
}

void PresetBrowser::say(const char* title, const std::string& text) {
  Notice n;
  n.title = title ? title : "";
  n.text = text;
  notices.push_back(std::move(n));
  tellWaiting();
}

void PresetBrowser::tellWaiting() {
  while (!notices.empty()) {
    const Notice& next = notices.front();
    if (next.question) {
      // Still on the screen: its answer is awaited. Gone unanswered (the window was rebuilt at
      // another size): asked again once the window shows nothing.
      if (questionShown && host.messageShowing()) return;
      questionShown = !host.messageShowing() && host.askToReplace(next.title.c_str(), next.text.c_str());
      return;
    }
    if (host.messageShowing()) return;
    const Notice told = std::move(notices.front());
    notices.pop_front();
    host.showMessage(told.title.c_str(), told.text.c_str());
  }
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
    say(kCannotOpen,
        messageNaming("", target, " could not be opened: " + whyNotStarted(pid, kOpener, "xdg-utils") + "."));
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
    if (*status > 0)
      say(kCannotOpen, messageNaming("", target,
                                     std::string(" could not be opened: \"") + kOpener + "\" ended with status " +
                                         std::to_string(*status) + "."));
  }
  tellWaiting();
}

void PresetBrowser::stopWatching() {
  for (const RunningDialog& d : dialogs) d.selector->forget();
  dialogs.clear();
  // An unanswered question replaces nothing.
  notices.clear();
  questionShown = false;
  for (const Opening& o : openings) unwatchChild(o.pid);
  openings.clear();
}
