// A pop-up menu that draws only its caption, in its own font, colours and alignment at the
// height of the view; no box, no arrow. Opening and picking are the kit menu's.
#pragma once

#include "platform/gui/COptionMenu.h"

class MyCOptionMenu : public VSTGUI::COptionMenu {
 public:
  enum { kCaptionSize = 56 };

  MyCOptionMenu(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int tag, VSTGUI::CBitmap* background,
                VSTGUI::CBitmap* backgroundWhenClicked, int style);

  void draw(VSTGUI::CDrawContext* context) override;

  // At most 55 characters (any thread: a fixed buffer, then a redraw).
  void setCaption(const char* text);
  const char* getCaption() const { return caption; }

 protected:
  char caption[kCaptionSize] = "Hello";
};
