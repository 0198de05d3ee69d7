// A drag out of the editor's window on X11: an XDND source speaking version 5. It grabs the
// pointer, finds the XdndAware window under it, sends enter, position, drop and leave, and
// answers the selection request with text/uri-list (percent-encoded file:// URIs) and
// text/plain. It runs from the frame window's event pump and never waits. UI thread only.
#pragma once

#include <chrono>
#include <string>

#include "platform/gui/CView.h"

namespace VSTGUI {

class X11DragSource {
 public:
  // display is a Display*; source the frame's window, which owns the selection.
  X11DragSource(void* display, unsigned long sourceWindow, IDataPackage* data);
  ~X11DragSource();

  // Grabs the pointer and takes the selection; false when either is refused or there is
  // nothing to drag. time is the X time of the press that started the drag.
  bool start(unsigned long time);
  // Takes the X events (XEvent*) that belong to the drag; false for the others.
  bool handleEvent(void* event);
  // Gives up on a receiver that stopped answering.
  void idle();

  bool isFinished() const { return finished; }
  // Where the button went up, in the source window's coordinates, with the button state.
  CPoint getReleasePoint() const { return releasePoint; }
  int32 getReleaseButtons() const { return releaseButtons; }

  // "file://" and the path, percent-encoded but for its slashes and unreserved characters.
  static std::string fileUri(const std::string& path);

 private:
  void moved(int rootX, int rootY, unsigned long time);
  void released(int rootX, int rootY, unsigned long time);
  void sendPosition();
  void sendDrop();
  void sendLeave();
  void send(unsigned long type, long l1, long l2, long l3, long l4);
  void answerSelection(void* request);
  void updateCursor();
  void end();
  unsigned long findTarget(int rootX, int rootY, unsigned long& proxy, int& version) const;

  void* display;
  unsigned long source;
  unsigned long root;
  std::string uriList;  // empty when the data holds no file
  std::string plainText;
  // The atoms the protocol uses, made once.
  unsigned long aAware, aProxy, aEnter, aPosition, aStatus, aLeave, aDrop, aFinished, aSelection, aActionCopy,
      aTypeList, aUriList, aTextPlain, aTextPlainUtf8, aUtf8String, aString, aTargets;

  unsigned long target = 0;  // the window under the pointer that takes drops, or 0
  unsigned long targetProxy = 0;
  int targetVersion = 0;
  bool waitingForStatus = false;
  bool positionPending = false;
  bool accepted = false;
  bool dropPending = false;  // released while a status was due
  bool dropped = false;      // waiting for the receiver's finished message
  bool grabbed = false;
  bool finished = false;
  int rootX = 0, rootY = 0;
  unsigned long lastTime = 0;
  unsigned long cursorCopy = 0, cursorRefused = 0;
  CPoint releasePoint;
  int32 releaseButtons = 0;
  std::chrono::steady_clock::time_point deadline;
};

}  // namespace VSTGUI
