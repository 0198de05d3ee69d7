// The save dialog. run() starts the desktop's file dialog program (zenity) with an argument
// vector, no shell reading it, as a DetachedProgram (nothing is left to collect when it ends
// after its window has closed, whatever kind of process the host is), and returns at once; the
// owning frame's idle pump reads the answer from a pipe and then sends the delegate
// kSelectEndMessage. The selected path, if any, is getSelectedFile(0), whole: only the line
// break that ends the program's answer is taken off. A save dialog asks before it returns the
// path of a file that exists (zenity's --confirm-overwrite). A selector ends its dialog
// without a message when its frame goes away first.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/CBaseObject.h"
#include "platform/gui/DetachedProgram.h"

namespace VSTGUI {

class CFrame;

struct CFileExtension {
  CFileExtension(const char* description, const char* extension, const char* mimeType = nullptr, int32 macType = 0);
  std::string description, extension, mimeType;
  int32 macType;
};

class CNewFileSelector : public CBaseObject {
 public:
  enum Style : int32 { kSelectFile = 0, kSelectSaveFile = 1, kSelectDirectory = 2 };

  // A selector tied to frame (it is polled from the frame's idle pump). Null without a frame.
  static CNewFileSelector* create(CFrame* frame, Style style = kSelectFile);
  ~CNewFileSelector() override;

  void setTitle(const char* title);
  void setInitialDirectory(const char* path);
  void setDefaultSaveName(const char* name);
  void setDefaultExtension(const CFileExtension& extension);
  void addFileExtension(const CFileExtension& extension);
  void setAllowMultiFileSelection(bool state) {}

  // Starts the dialog and returns at once. False when it could not start (a dialog of this
  // selector already runs, or the dialog program is missing); getFailure() then says why and
  // no message follows.
  bool run(CBaseObject* delegate);
  // Ends a running dialog without a message.
  void cancel();
  bool isRunning() const { return program.id() > 0; }

  uint32 getNumSelectedFiles() const { return static_cast<uint32>(selected.size()); }
  const char* getSelectedFile(uint32 index) const;
  // Why the last run failed, for the caller to show; empty when it did not.
  const char* getFailure() const { return failure.c_str(); }
  // The last dialog ended with a path picked that was too long for any file (16384 bytes or
  // more); nothing is selected then.
  bool wasAnswerTooLong() const { return answerTooLong; }
  Style getStyle() const { return style; }

  // One poll of the running dialog (the frame's idle pump calls it): reads what the program
  // wrote; when it has ended, stores the answer and notifies the delegate.
  void poll();

  // The frame is going away: the dialog ends without a message and the selector runs no more.
  void frameGone();
  bool isTypeOf(IdStringPtr s) const override;

  // The program started for the dialog, "zenity" unless set (looked up on PATH).
  static void setDialogProgram(const char* program);

  static IdStringPtr kSelectEndMessage;

 private:
  CNewFileSelector(CFrame* frame, Style style);
  std::vector<std::string> arguments() const;
  void finish(bool picked);
  void endChild();

  CFrame* frame;
  Style style;
  std::string title, initialDirectory, defaultSaveName;
  std::vector<CFileExtension> extensions;
  int defaultExtension = -1;
  CBaseObject* delegate = nullptr;
  DetachedProgram program;
  int pipeFd = -1;
  std::string output;
  std::vector<std::string> selected;
  std::string failure;
  bool answerTooLong = false;
};

}  // namespace VSTGUI
