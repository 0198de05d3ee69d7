#include "views/MyCOptionMenu.h"

#include "views/ViewText.h"

using namespace VSTGUI;
using namespace vortrel::views;

namespace {
// Left button with the Control key: the press the menu counts as its last until one comes.
constexpr int32 kInitialLastButton = kLButton | kApple;
}  // namespace

MyCOptionMenu::MyCOptionMenu(const CRect& size, IControlListener* listener, int tag, CBitmap* background,
                             CBitmap* backgroundWhenClicked, int style)
    : COptionMenu(size, listener, tag, background, backgroundWhenClicked, style) {
  currentIndex = -1;
  lastButton = kInitialLastButton;
  lastResult = -1;
  lastMenu = nullptr;
  setWantsFocus(true);
  // The closed menu's own drawing is replaced; its menu behaviour keeps the style above.
  setStyle(kNoDrawStyle);
}

void MyCOptionMenu::setCaption(const char* text) {
  cutCopy(caption, text);
  setDirty(true);
}

void MyCOptionMenu::draw(CDrawContext* context) {
  font->setSize(getHeight());
  drawPlatformText(context, caption);
  setDirty(false);
}
