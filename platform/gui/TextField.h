// The kit's own text field behind IPlatformTextEdit: drawn by the frame over its views with
// caret and selection, edited by keys (typing, Backspace, Delete, arrows, Home, End,
// select-all) and by the mouse (caret placement, drag selection). UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/PlatformTextEdit.h"
#include "platform/gui/CButtonState.h"

namespace VSTGUI {

class CFrame;
class CView;

class TextField : public IPlatformTextEdit {
 public:
  TextField(CFrame* frame, IPlatformTextEditCallback* callback);
  ~TextField() override;

  const char* getText() const override { return text; }
  bool setText(const char* newText) override;
  bool updateSize() override;
  bool isOpen() const override { return open; }

  // Where the field draws, in frame coordinates (its rectangle within the visible part).
  CRect getDrawRect() const;
  CView* getOwnerView() const { return ownerView; }
  // Inside a key's trip through the callback: the frame then routes the key past the field.
  bool isAskingCallback() const { return askingCallback; }

  void draw(CDrawContext* context);
  // 1 when the field used the key (it takes all keys while open).
  int32 onKeyDown(const VstKeyCode& key, const char* typed);
  void onMouseDown(const CPoint& where, const CButtonState& buttons);
  void onMouseMoved(const CPoint& where, const CButtonState& buttons);

  // The field loses the focus: it stops showing and tells the callback (returnPressed false
  // for Escape and a click elsewhere).
  void finish(bool returnPressed);
  // The callback's owner or the frame goes away: the field stops showing and calls nothing.
  void detach();

 private:
  void close();
  void changed(bool textChanged);
  void insert(const char* utf8, int32 bytes);
  void eraseSelection();
  bool hasSelection() const { return caret != anchor; }
  int32 nextBoundary(int32 pos) const;
  int32 previousBoundary(int32 pos) const;
  int32 positionAt(CCoord x) const;

  CFrame* frame;
  IPlatformTextEditCallback* callback;
  CView* ownerView;
  char text[kMaxBytes + 1];
  char original[kMaxBytes + 1];
  int32 length = 0;
  int32 caret = 0;
  int32 anchor = 0;
  CRect rect;
  // From the last draw: the text's left edge and each byte offset's x (for the mouse).
  CCoord textLeft = 0;
  std::vector<CCoord> offsets;
  CCoord scroll = 0;
  bool open = true;
  bool askingCallback = false;
  // Cleared by the destructor, so a key's trip through the callback sees the field go.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace VSTGUI
