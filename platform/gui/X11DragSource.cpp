/*
 * Acts as the source side of an XDND drag. The constructor turns the package's file paths and
 * texts into a URI list and a plain text; start takes XdndSelection and grabs the pointer, after
 * which the owner feeds X events to handleEvent. Motion finds the XdndAware window under the
 * pointer and sends it Enter, Position and Leave, with at most one Position awaiting a Status; the
 * release sends Drop once the receiver accepts. Selection requests are served from the copied
 * strings, idle enforces the answer deadlines, and finished is set when the drag ends.
 */
#include "platform/gui/X11DragSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <vector>

#include "platform/gui/X11Cursors.h"
#include "platform/gui/X11Input.h"

namespace VSTGUI {

namespace {
constexpr long kProtocolVersion = 5;
// How long a receiver may take to answer a position at the release, and to finish a drop.
constexpr auto kStatusWait = std::chrono::milliseconds(1000);
constexpr auto kFinishWait = std::chrono::milliseconds(5000);
// Deeper window trees than this are not searched for a receiver.
constexpr int kMaxTreeDepth = 32;

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }
}  // namespace

std::string X11DragSource::fileUri(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

X11DragSource::X11DragSource(void* d, unsigned long src, IDataPackage* data) : display(d), source(src) {
  Display* dpy = static_cast<Display*>(display);
  root = DefaultRootWindow(dpy);
  // The data is copied: the caller releases its package right after the drag has started.
  for (uint32 i = 0; data && i < data->getCount(); ++i) {
    const void* buffer = nullptr;
    IDataPackage::Type type;
    uint32 size = data->getData(i, buffer, type);
    // Only file paths and texts count. Each non-empty one joins plainText, one per line, and file
    // paths also join uriList as URIs ending in CRLF; strnlen stops at a null within size.
    if (!buffer || (type != IDataPackage::kFilePath && type != IDataPackage::kText)) continue;
    std::string item(static_cast<const char*>(buffer), strnlen(static_cast<const char*>(buffer), size));
    if (item.empty()) continue;
    if (type == IDataPackage::kFilePath) uriList += fileUri(item) + "\r\n";
    if (!plainText.empty()) plainText += '\n';
    plainText += item;
  }
  // Atoms are interned once so the message and selection handlers compare numbers.
  aAware = atom(dpy, "XdndAware");
  aProxy = atom(dpy, "XdndProxy");
  aEnter = atom(dpy, "XdndEnter");
  aPosition = atom(dpy, "XdndPosition");
  aStatus = atom(dpy, "XdndStatus");
  aLeave = atom(dpy, "XdndLeave");
  aDrop = atom(dpy, "XdndDrop");
  aFinished = atom(dpy, "XdndFinished");
  aSelection = atom(dpy, "XdndSelection");
  aActionCopy = atom(dpy, "XdndActionCopy");
  aTypeList = atom(dpy, "XdndTypeList");
  aUriList = atom(dpy, "text/uri-list");
  aTextPlain = atom(dpy, "text/plain");
  aTextPlainUtf8 = atom(dpy, "text/plain;charset=utf-8");
  aUtf8String = atom(dpy, "UTF8_STRING");
  aString = XA_STRING;
  aTargets = atom(dpy, "TARGETS");
}

// Releases what the drag still holds: a Leave to a receiver that got no Drop, the pointer grab,
// the selection if still owned, and both cursors.
X11DragSource::~X11DragSource() {
  Display* dpy = static_cast<Display*>(display);
  if (target && !dropped) sendLeave();
  if (grabbed) XUngrabPointer(dpy, CurrentTime);
  if (XGetSelectionOwner(dpy, aSelection) == source) XSetSelectionOwner(dpy, aSelection, None, CurrentTime);
  if (cursorCopy) XFreeCursor(dpy, cursorCopy);
  if (cursorRefused) XFreeCursor(dpy, cursorRefused);
  XFlush(dpy);
}

// Fails when no usable item gave text, when the selection cannot be taken or when the grab fails.
// A time of 0 is sent as CurrentTime, and the closing moved call announces the drag to the window
// under the pointer.
bool X11DragSource::start(unsigned long time) {
  if (plainText.empty()) return false;
  Display* dpy = static_cast<Display*>(display);
  lastTime = time;
  cursorCopy = createX11Cursor(dpy, kCursorCopy);
  cursorRefused = createX11Cursor(dpy, kCursorNotAllowed);
  XSetSelectionOwner(dpy, aSelection, source, time ? time : CurrentTime);
  if (XGetSelectionOwner(dpy, aSelection) != source) return false;
  std::vector<Atom> types;
  if (!uriList.empty()) types.push_back(aUriList);
  types.push_back(aTextPlainUtf8);
  types.push_back(aTextPlain);
  types.push_back(aUtf8String);
  // The full type list lives on the source window for receivers that read it when Enter says there
  // are more than three types.
  XChangeProperty(dpy, source, aTypeList, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(types.data()),
                  static_cast<int>(types.size()));
  grabbed = XGrabPointer(dpy, source, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, cursorRefused, time ? time : CurrentTime) == GrabSuccess;
  if (!grabbed) return false;
  Window r, c;
  int wx, wy;
  unsigned int mask;
  if (XQueryPointer(dpy, root, &r, &c, &rootX, &rootY, &wx, &wy, &mask)) moved(rootX, rootY, lastTime);
  XFlush(dpy);
  return true;
}

// Descends from the root through the child under the point until a window carries XdndAware, whose
// value is the receiver's version; an XdndProxy, if set, receives the messages instead. Returns 0
// when no aware window is found within kMaxTreeDepth levels.
unsigned long X11DragSource::findTarget(int x, int y, unsigned long& proxy, int& version) const {
  Display* dpy = static_cast<Display*>(display);
  Window current = root;
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    int cx, cy;
    Window child = None;
    if (!XTranslateCoordinates(dpy, root, current, x, y, &cx, &cy, &child) || child == None) return 0;
    Atom type;
    int format;
    unsigned long count, rest;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, child, aAware, 0, 1, False, XA_ATOM, &type, &format, &count, &rest, &data) == Success &&
        data && count == 1 && format == 32) {
      version = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
      XFree(data);
      proxy = 0;
      unsigned char* p = nullptr;
      if (XGetWindowProperty(dpy, child, aProxy, 0, 1, False, XA_WINDOW, &type, &format, &count, &rest, &p) ==
              Success &&
          p && count == 1)
        proxy = *reinterpret_cast<unsigned long*>(p);
      if (p) XFree(p);
      return child;
    }
    if (data) XFree(data);
    current = child;
  }
  return 0;
}

// Every message carries the source window in l[0]; it is sent to the proxy when the receiver named
// one, while its window field stays the receiver.
void X11DragSource::send(unsigned long type, long l1, long l2, long l3, long l4) {
  Display* dpy = static_cast<Display*>(display);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(source);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, targetProxy ? targetProxy : target, False, NoEventMask, &e);
}

void X11DragSource::sendPosition() {
  // The root position packs x into the high 16 bits and y into the low ones, e.g. (300, 200) is
  // 300 << 16 | 200; the action offered is always copy.
  send(aPosition, 0, (static_cast<long>(rootX) << 16) | (rootY & 0xFFFF), static_cast<long>(lastTime),
       static_cast<long>(aActionCopy));
  waitingForStatus = true;
  positionPending = false;
}

void X11DragSource::sendDrop() {
  send(aDrop, 0, static_cast<long>(lastTime), 0, 0);
  dropped = true;
  // After the drop, the receiver has kFinishWait to send Finished before idle ends the drag.
  deadline = std::chrono::steady_clock::now() + kFinishWait;
}

void X11DragSource::sendLeave() {
  send(aLeave, 0, 0, 0, 0);
  target = 0;
  accepted = false;
  waitingForStatus = false;
}

// The grab's cursor shows copy while the receiver accepts and refused otherwise; after the grab
// ends nothing changes.
void X11DragSource::updateCursor() {
  if (!grabbed) return;
  Display* dpy = static_cast<Display*>(display);
  XChangeActivePointerGrab(dpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                           accepted ? cursorCopy : cursorRefused, CurrentTime);
}

void X11DragSource::moved(int x, int y, unsigned long time) {
  rootX = x;
  rootY = y;
  lastTime = time;
  unsigned long proxy = 0;
  int version = 0;
  unsigned long now = findTarget(x, y, proxy, version);
  // A change of receiver sends Leave to the old one; a window below version 3 counts as no
  // receiver, and the version used is the lower of the receiver's and kProtocolVersion.
  if (now != target) {
    if (target) sendLeave();
    updateCursor();
    if (now && version >= 3) {
      target = now;
      targetProxy = proxy;
      targetVersion = static_cast<int>(std::min<long>(version, kProtocolVersion));
      // Up to three types fit the message; the receiver reads the full list when told.
      std::vector<unsigned long> types;
      if (!uriList.empty()) types.push_back(aUriList);
      types.push_back(aTextPlainUtf8);
      types.push_back(aTextPlain);
      types.push_back(aUtf8String);
      // The version goes in the top byte of l[1] and its low bit says the list is longer than the
      // three types sent.
      long more = types.size() > 3 ? 1 : 0;
      send(aEnter, (static_cast<long>(targetVersion) << 24) | more, static_cast<long>(types[0]),
           static_cast<long>(types[1]), static_cast<long>(types[2]));
    }
  }
  if (!target) return;
  // One position at a time: the next goes when the receiver has answered.
  if (waitingForStatus)
    positionPending = true;
  else
    sendPosition();
}

// The grab ends at the release. With a Position still unanswered the drop waits for the Status, up
// to kStatusWait; with an accepting receiver it goes now; otherwise the drag ends.
void X11DragSource::released(int x, int y, unsigned long time) {
  rootX = x;
  rootY = y;
  lastTime = time;
  Display* dpy = static_cast<Display*>(display);
  if (grabbed) {
    XUngrabPointer(dpy, time);
    grabbed = false;
  }
  if (target && waitingForStatus) {
    dropPending = true;
    deadline = std::chrono::steady_clock::now() + kStatusWait;
  } else if (target && accepted) {
    sendDrop();
  } else {
    end();
  }
}

// TARGETS lists the offered types, the URI target gets the list when there is one, and any text
// target gets the plain text; anything else is refused with property None. With no property named,
// the data goes into a property named after the target.
void X11DragSource::answerSelection(void* r) {
  Display* dpy = static_cast<Display*>(display);
  const XSelectionRequestEvent& request = *static_cast<XSelectionRequestEvent*>(r);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = dpy;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  Atom property = request.property != None ? request.property : request.target;
  reply.xselection.property = property;
  if (request.target == aTargets) {
    std::vector<Atom> types = {aTargets, aTextPlainUtf8, aTextPlain, aUtf8String, aString};
    if (!uriList.empty()) types.push_back(aUriList);
    XChangeProperty(dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(types.data()), static_cast<int>(types.size()));
  } else if (request.target == aUriList && !uriList.empty()) {
    XChangeProperty(dpy, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
  } else if (request.target == aTextPlain || request.target == aTextPlainUtf8 || request.target == aUtf8String ||
             request.target == aString) {
    XChangeProperty(dpy, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(plainText.data()), static_cast<int>(plainText.size()));
  } else {
    reply.xselection.property = None;
  }
  XSendEvent(dpy, request.requestor, False, NoEventMask, &reply);
}

bool X11DragSource::handleEvent(void* e) {
  XEvent& event = *static_cast<XEvent*>(e);
  switch (event.type) {
    case MotionNotify:
      if (!grabbed) return false;
      moved(event.xmotion.x_root, event.xmotion.y_root, event.xmotion.time);
      return true;
    case ButtonRelease:
      if (!grabbed) return false;
      // The release point is recorded in the event window's coordinates, with the held buttons
      // plus the released one.
      releasePoint = CPoint(event.xbutton.x, event.xbutton.y);
      releaseButtons = buttonStateFromX(event.xbutton.state) | buttonBit(event.xbutton.button);
      released(event.xbutton.x_root, event.xbutton.y_root, event.xbutton.time);
      return true;
    // Button presses during the grab are swallowed.
    case ButtonPress: return grabbed;
    case ClientMessage:
      // Only a Status from the current receiver counts, bit 0 of l[1] meaning acceptance. A drop
      // waiting on this answer is sent or abandoned now; otherwise a Position queued by moved goes
      // out.
      if (event.xclient.message_type == aStatus && static_cast<unsigned long>(event.xclient.data.l[0]) == target) {
        waitingForStatus = false;
        bool was = accepted;
        accepted = (event.xclient.data.l[1] & 1) != 0;
        if (was != accepted) updateCursor();
        if (dropPending) {
          dropPending = false;
          if (accepted)
            sendDrop();
          else
            end();
        } else if (positionPending) {
          sendPosition();
        }
        return true;
      }
      // Finished from the current receiver ends the drag.
      if (event.xclient.message_type == aFinished && static_cast<unsigned long>(event.xclient.data.l[0]) == target) {
        end();
        return true;
      }
      return false;
    case SelectionRequest:
      if (event.xselectionrequest.selection != aSelection) return false;
      answerSelection(&event.xselectionrequest);
      return true;
    default: return false;
  }
}

void X11DragSource::idle() {
  // Only a drop waiting for its Status or a Drop already sent has a deadline; past it, a receiver
  // that never got the Drop is told to leave.
  if (finished || (!dropPending && !dropped)) return;
  if (std::chrono::steady_clock::now() < deadline) return;
  // The receiver did not answer in time: the drag ends without it.
  if (dropPending && target) sendLeave();
  end();
}

void X11DragSource::end() {
  // Leave goes only to a receiver that got no Drop; end may run more than once and finished just
  // stays set.
  if (target && !dropped) sendLeave();
  dropPending = false;
  finished = true;
  XFlush(static_cast<Display*>(display));
}

}  // namespace VSTGUI
