// The preset and shape browser of the editor. The editor owns one for its whole life and calls
// it on the user-interface thread only:
//   constructor        SetBaseLoadPath(0) (done here), before the configuration is read
//   open               attachMenus(preset menu 83, shape menu 77, editor) after the layout,
//                      then openMenus()
//   close              releaseMenus()
//   valueChanged 77/83 menuPicked(kShapeBrowser / kPresetBrowser)
//   81, 82, 98         LoadTheNextOrPrevMenuItem(type, +1 or -1)
//   89, 90             runFileSelector(frame, editor, type, title); its end message in notify
//                      goes to fileSelectorEnded(sender, message)
//   notification 113   updateTableMenuCheckmarks(kPresetBrowser) (deferred to the idle: it
//                      may come from any thread), then presetMenuTitle for the menu's title
//   logo, main menu    ShowPresetsFolderOrManualInOS(manual), openWithDesktop(address)
//   idle               idle(): the ends of the programs it started to open things
//
// The engine's data it uses are given as EngineFields; loads and saves go through the Host.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/browser/BrowserRecords.h"
#include "editor/browser/PresetsFolder.h"

namespace VSTGUI {
class CBaseObject;
class CFrame;
class CNewFileSelector;
class COptionMenu;
class IControlListener;
}  // namespace VSTGUI

class PresetBrowser {
 public:
  // What the editor does for the browser.
  class Host {
   public:
    // Loads path (a full path of at most kBrowserPathSize - 1 bytes): the editor copies it
    // into its pathBuffer and calls the plug-in object's setParameter(83 for presets, 77 for
    // shapes, 1.0). False when the engine could not read the file or refused it (nothing
    // changed).
    virtual bool loadFile(BrowserType type, const char* path) = 0;
    // Shows the loaded file's name in the graph view (its nameText, nameCounter 500).
    virtual void showFileName(const char* name) = 0;
    // Writes the current preset (LfoDSP::SavePreset) or the shown graph
    // (LfoDSP::SaveShape_New) to path. False when it could not be written.
    virtual bool saveFile(BrowserType type, const char* path) = 0;
    // Tells the user of something the browser could not do (a save dialog or the desktop's
    // opener that could not start, a folder or file the opener could not open, a file that
    // could not be loaded or saved), and of a file saved under a name the menus will not show.
    // Called only while messageShowing() is false.
    virtual void showMessage(const char* title, const char* text) = 0;
    // Whether a message cannot be shown now (the window shows one, or has nowhere to show it
    // at the moment); the browser's next one waits.
    virtual bool messageShowing() const { return false; }
    // Asks whether to replace a file, with OK (replace) and Cancel; the answer comes back as
    // replaceAnswered. False when the question could not be put now: it is asked again later.
    virtual bool askToReplace(const char* title, const char* text) { return false; }

   protected:
    ~Host() = default;
  };

  // The engine's fields the browser reads and writes (plain memory, user-interface thread).
  struct EngineFields {
    int32_t* positions = nullptr;          // four: preset folder, shape folder, preset item, shape item
    char* presetName = nullptr;            // the current preset name, kPresetNameSize bytes
    const char* lastPresetPath = nullptr;  // the last preset and shape loaded (path buffers)
    const char* lastShapePath = nullptr;
  };
  static constexpr size_t kPresetNameSize = 64;
  // Folder positions: ids of folders above 0; 0 and below the top level of the menu.
  enum : int32_t { kNoPosition = -1, kTopLevel = -2, kNotFound = -3 };

  // Starts a program with an argument vector (no shell reads it): an id for childEnded when its
  // end is to be watched (spawnWatched), 0 when it started unwatched, below 0 when it could not
  // start (whyNotStarted says why).
  using Launcher = std::function<pid_t(const std::vector<std::string>& argv)>;

  PresetBrowser(Host& host, EngineFields engine, PresetsFolderRoots roots = PresetsFolderRoots::fromEnvironment(),
                Launcher launcher = nullptr);
  ~PresetBrowser();
  PresetBrowser(const PresetBrowser&) = delete;
  PresetBrowser& operator=(const PresetBrowser&) = delete;

  // ---- presets folder
  // The first existing candidate folder from `depth` on, else the first candidate.
  void SetBaseLoadPath(int depth);
  const char* basePath() const { return base; }
  // basePath, followed by "Shapes/" for shapes, into out (kBrowserPathSize bytes).
  void getBasePath(char* out, BrowserType type) const;
  // Makes the presets folder (and "Shapes" in it, for shapes) before a file is written there.
  bool makeFolderForWriting(BrowserType type) const;

  // ---- tables and menus
  void attachMenus(VSTGUI::COptionMenu* presetMenu, VSTGUI::COptionMenu* shapeMenu, VSTGUI::IControlListener* listener);
  // Scans and builds both menus, places the engine's last files in them (when listed) and sets
  // the check marks.
  void openMenus();
  // Releases the folder submenus, empties the tables and forgets the menus (the window closes).
  void releaseMenus();
  // The window is rebuilt at another size: its menus go and come back as new objects. The
  // tables stay, so the folders are not scanned again.
  void detachMenus();
  void reattachMenus(VSTGUI::COptionMenu* presetMenu, VSTGUI::COptionMenu* shapeMenu);
  // Scans folder into the tables of type (their submenus are released first).
  void JUCE_RecursiveScanDirectory(const char* folder, BrowserType type);
  // Rebuilds the menu of type and its folder submenus from the tables.
  void PopulateTableMenuOfType(BrowserType type);
  // Scan, rebuild and set the menu's value to 0.
  void updateMenu(BrowserType type);
  void updatePresetMenu() { updateMenu(kPresetBrowser); }
  void updateShapeMenu() { updateMenu(kShapeBrowser); }
  const std::vector<MenuEntry>& files(BrowserType type) const { return tables[type].files; }
  const std::vector<SubMenuEntry>& folders(BrowserType type) const { return tables[type].folders; }
  VSTGUI::COptionMenu* menu(BrowserType type) const { return tables[type].top; }

  // ---- picking, stepping, check marks
  // The pick the menu of type has just reported: loads it. A load that fails is told to the
  // host; the positions, the check marks and the preset name stay as they were, and the next
  // step goes on from the file that failed.
  void menuPicked(BrowserType type);
  // Loads file `index` of the menu the last pick was made in (a file index inside a folder's
  // submenu, a row in the top level).
  void doPresetMenuLoad(BrowserType type, int index);
  // Appends to path (size bytes) the path of menu's folder from the scanned folder and, for
  // index >= 0, the path of its file with that index. Returns the folder's id; -1 (path
  // emptied) when the menu, the file or the room is missing.
  int AcquireRelativePath(BrowserType type, const VSTGUI::COptionMenu* menu, int index, char* path, size_t size) const;
  // Loads the next (+1) or previous (-1) file, crossing folders; a failed load as menuPicked.
  void LoadTheNextOrPrevMenuItem(BrowserType type, int step);
  // Tells the host that the file at path could not be loaded as the type's kind of file, or
  // that its path is too long for any file.
  void sayNotLoaded(BrowserType type, const std::string& path);
  void updateTableMenuCheckmarks(BrowserType type);
  // Finds the engine's last file of type in the menus and stores its place as the positions.
  void RescanForCurrentWaveTableFile(BrowserType type);
  // The preset menu's title: the current preset name (at most 32 bytes) when it starts with
  // a printable ASCII character, else "- Presets -". out holds at least 33 bytes.
  void presetMenuTitle(char* out, size_t size) const;

  // ---- save dialogs and the desktop
  // Opens the save dialog of type (the answer comes to delegate's notify); each dialog saves
  // the kind it was opened for, also with the other kind's dialog open. False when it could
  // not start: the host is told why.
  bool runFileSelector(VSTGUI::CFrame* frame, VSTGUI::CBaseObject* delegate, BrowserType type, const char* title);
  // The editor's notify hands every message here first; true when it was the save dialog's
  // end: the chosen file is written and the menu of its type rebuilt. The dialog asks about
  // the path it returns; when the extension added to it names a file that exists, the host
  // is asked first (askToReplace) and the file is written only on its yes.
  bool fileSelectorEnded(VSTGUI::CBaseObject* sender, const char* message);
  // The answer to the question of askToReplace: true replaces the file, false leaves it as it
  // is and saves nothing.
  void replaceAnswered(bool replace);
  // Tells the user through the host: at once when the window shows nothing, else once it
  // does not, in the order told (a question waits for its answer before what follows it).
  void say(const char* title, const std::string& text);
  // Opens the presets folder (made when missing) or the manual in it.
  void ShowPresetsFolderOrManualInOS(bool manual);
  // Opens a file, folder or address with the desktop's handler ("xdg-open"). False when the
  // handler could not start; that, and a handler that ends with a failure (seen by idle), is
  // told to the host.
  bool openWithDesktop(const char* target);
  // Looks, without waiting, whether the handlers started by openWithDesktop have ended, and
  // tells what waits to be told once the window shows nothing.
  void idle();

 private:
  struct Tables {
    std::vector<MenuEntry> files;
    std::vector<SubMenuEntry> folders;
    std::unordered_map<int32_t, size_t> folderById;                  // id -> index in folders
    std::unordered_map<int32_t, std::vector<size_t>> filesByFolder;  // id -> files by index
    std::vector<size_t> topFiles;                                    // the files of the top level, in row order
    VSTGUI::COptionMenu* top = nullptr;
  };

  // The rows of a menu that open a submenu; they come before the file rows.
  static int folderRows(const VSTGUI::COptionMenu* menu);
  int32_t& folderPosition(BrowserType type) { return engine.positions[type]; }
  int32_t& itemPosition(BrowserType type) { return engine.positions[2 + type]; }
  void index(BrowserType type);
  void releaseSubmenus(BrowserType type);
  const SubMenuEntry* folderWithId(BrowserType type, int32_t id) const;
  const SubMenuEntry* folderWithMenu(BrowserType type, const VSTGUI::COptionMenu* menu) const;
  const MenuEntry* fileIn(BrowserType type, int32_t folderId, int fileIndex) const;
  // The file of a top-level row, or null for a folder row or a row out of range.
  const MenuEntry* topLevelFile(BrowserType type, int row) const;
  int lastFileIndex(BrowserType type, int32_t folderId) const;
  // Loads entry: full path from the scanned folder, the name shown, positions and marks.
  bool load(BrowserType type, const MenuEntry& entry, int32_t folder, int32_t item);
  void copyPresetName(const char* title);
  // The place of the file at path (a full path) in the tables: true when it is listed.
  bool findByPath(BrowserType type, const char* path, int32_t& folder, int32_t& item) const;
  // Positions from the engine's last file of type, when the tables list it.
  void refind(BrowserType type);
  // Lets go of dialogs that ended without a message (their window closed first).
  void forgetEndedDialogs();
  // Writes the chosen file, or says why it was not written; then rebuilds the menu of type.
  void saveChosen(BrowserType type, const std::string& path);
  void refreshAfterSave(BrowserType type);
  // Puts what waits to be told before the user, as far as the window lets it.
  void tellWaiting();
  // Stops listening for the ends of dialogs and openers: the window that would tell of them
  // is gone.
  void stopWatching();

  Host& host;
  EngineFields engine;
  PresetsFolderRoots roots;
  Launcher launch;
  char base[kBrowserPathSize] = {};
  Tables tables[2];
  // Where the last load that failed was tried, per type: the next step goes on from there, so
  // "<" and ">" pass a file that cannot be read, while the positions (and with them the check
  // marks and the preset name) stay those of the file loaded before. Any load that works, and
  // any rebuild of the tables, forgets it.
  struct StepOrigin {
    bool set = false;
    int32_t folder = 0, item = 0;
  } failedLoad[2];
  VSTGUI::IControlListener* listener = nullptr;
  // The save dialogs running, each with the kind it saves (a reference on each).
  struct RunningDialog {
    VSTGUI::CNewFileSelector* selector;
    BrowserType type;
  };
  std::vector<RunningDialog> dialogs;
  // The desktop handlers started and not yet seen to end.
  struct Opening {
    pid_t pid;
    std::string target;
  };
  std::vector<Opening> openings;
  // Messages and replace questions not yet shown, and the question shown (the first, while
  // questionShown holds) until its answer.
  struct Notice {
    std::string title, text;
    bool question = false;
    BrowserType type = kPresetBrowser;
    std::string path;  // the file a question is about
  };
  std::deque<Notice> notices;
  bool questionShown = false;
  // Stand-ins for engine fields the editor did not give.
  int32_t ownPositions[4] = {-1, -1, -1, -1};
  char ownName[kPresetNameSize] = {};
};
