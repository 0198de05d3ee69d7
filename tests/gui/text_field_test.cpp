// The text field: opened by a click on a CTextEdit or by a control's own focus, edited by keys
// from the host's effEditKeyDown and from X key events (typed through XTest), accepted by
// Return or a click elsewhere, cancelled by Escape, never longer than 255 bytes, drawn over
// the views, and closed cleanly when its control goes away.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/vstgui.h"
#include "platform/vst2/AudioEffectX.h"
#include "tests/gui/TempDir.h"
// Xlib's macros clash with names above, so it comes last.
#include "tests/gui/HostWindowTest.h"
#include "tests/gui/XTestInput.h"

using namespace VSTGUI;

namespace {

struct TextListener : IControlListener {
  std::vector<std::string> texts;
  void valueChanged(CControl* c) override {
    texts.push_back(static_cast<const char*>(static_cast<CTextEdit*>(c)->getText()));
  }
};

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Effect : AudioEffectX {
  Effect() : AudioEffectX(host, 1, 1) {}
  void processReplacing(float**, float**, VstInt32) override {}
};

// An editor whose frame stays offscreen: keys reach it only through effEditKeyDown.
struct Editor : AEffGUIEditor {
  explicit Editor(void* fx) : AEffGUIEditor(fx) {}
  bool open(void* ptr) override {
    AEffGUIEditor::open(ptr);
    frame = new CFrame(CRect(0, 0, 200, 100), this);
    return true;
  }
};

// The host's way in: effEditKeyDown with the character, the virtual key and the modifiers.
struct HostKeys {
  explicit HostKeys(AEffect* e) : effect(e) {}
  VstIntPtr down(int character, int virt = 0, int modifier = 0) {
    return effect->dispatcher(effect, effEditKeyDown, character, virt, nullptr, static_cast<float>(modifier));
  }
  void text(const std::string& s) {
    for (unsigned char c : s) down(c);
  }
  AEffect* effect;
};

enum : int { kBack = 1, kReturn = 4, kEscape = 6, kEnd = 9, kHome = 10, kLeft = 11, kRight = 13, kDelete = 22 };

// A control that hosts the field as the value-entry field does: its key callback hands keys
// to the frame, its own key handler closes the field on Return and Escape.
struct ValueEntry : CControl, IPlatformTextEditCallback {
  explicit ValueEntry(const CRect& r, IControlListener* l) : CControl(r, l, 111) { strcpy(current, "0.5"); }
  ~ValueEntry() override {
    ++destroyed;
    if (field) field->forget();
  }
  void draw(CDrawContext*) override { setDirty(false); }
  void takeFocus() override {
    if (field || !getFrame()) return;
    accepted = false;
    field = getFrame()->createPlatformTextEdit(this);
  }
  void looseFocus() override {
    IPlatformTextEdit* f = field;
    if (!f) return;
    field = nullptr;
    if (accepted && strcmp(f->getText(), current) != 0) strcpy(current, f->getText());
    ++closes;
    valueChanged();
    f->forget();
  }
  int32 onKeyDown(VstKeyCode& key) override {
    ++ownKeys;
    if (!field) return -1;
    if (key.virt == kReturn) {
      accepted = true;
    } else if (key.virt == kEscape) {
      accepted = false;
      field->setText(current);
    } else {
      return -1;
    }
    looseFocus();
    return 1;
  }
  CColor platformGetBackColor() const override { return kBlackCColor; }
  CColor platformGetFontColor() const override { return kWhiteCColor; }
  CFontRef platformGetFont() const override { return kNormalFontSmall; }
  CHoriTxtAlign platformGetHoriTxtAlign() const override { return kCenterText; }
  const char* platformGetText() const override { return current; }
  CRect platformGetSize() const override { return getViewSizeInFrame(); }
  CRect platformGetVisibleSize() const override { return getVisibleViewSizeInFrame(); }
  CPoint platformGetTextInset() const override { return CPoint(0, 0); }
  void platformLooseFocus(bool returnPressed) override {
    accepted = returnPressed;
    looseFocus();
  }
  void platformTextDidChange() override { ++changes; }
  bool platformOnKeyDown(const VstKeyCode& key) override {
    ++callbackKeys;
    VstKeyCode copy = key;
    return getFrame() && getFrame()->onKeyDown(copy) == 1;
  }

  IPlatformTextEdit* field = nullptr;
  char current[256];
  bool accepted = false;
  int closes = 0, ownKeys = 0, callbackKeys = 0, changes = 0;
  static int destroyed;
};
int ValueEntry::destroyed = 0;

class HostKeyField : public ::testing::Test {
 protected:
  void SetUp() override {
    fx = new Effect;
    editor = new Editor(static_cast<AudioEffect*>(fx));
    fx->getAeffect()->dispatcher(fx->getAeffect(), effEditOpen, 0, 0, nullptr, 0);
    frame = editor->getFrame();
    edit = new CTextEdit(CRect(10, 10, 110, 30), &listener, 5, "5");
    frame->addView(edit);
  }
  void TearDown() override {
    fx->getAeffect()->dispatcher(fx->getAeffect(), effEditClose, 0, 0, nullptr, 0);
    delete fx;
  }
  void clickEdit() { frame->platformOnMouseDown(CPoint(20, 20), kLButton); }

  Effect* fx = nullptr;
  Editor* editor = nullptr;
  CFrame* frame = nullptr;
  CTextEdit* edit = nullptr;
  TextListener listener;
};

}  // namespace

TEST_F(HostKeyField, TypedValueIsAcceptedOnceAndEscapeKeepsTheOldText) {
  HostKeys keys(fx->getAeffect());
  EXPECT_EQ(keys.down('1'), 0);  // no field, no focus: not handled
  clickEdit();
  ASSERT_TRUE(edit->isEditing());
  EXPECT_EQ(frame->getActiveTextEdit(), edit->getPlatformTextEdit());
  EXPECT_STREQ(edit->getPlatformTextEdit()->getText(), "5");
  // The opening text is selected: typing replaces it.
  EXPECT_EQ(keys.down('1'), 1);
  keys.down('2');
  EXPECT_STREQ(edit->getPlatformTextEdit()->getText(), "12");
  EXPECT_TRUE(listener.texts.empty());
  keys.down(0, kReturn);
  EXPECT_FALSE(edit->isEditing());
  EXPECT_EQ(listener.texts, (std::vector<std::string>{"12"}));
  EXPECT_STREQ(edit->getText(), "12");
  EXPECT_EQ(frame->getActiveTextEdit(), nullptr);

  clickEdit();
  keys.text("99");
  keys.down(0, kEscape);
  EXPECT_FALSE(edit->isEditing());
  EXPECT_STREQ(edit->getText(), "12");
  EXPECT_EQ(listener.texts.size(), 1u);

  // Accepting the same text reports nothing.
  clickEdit();
  keys.down(0, kReturn);
  EXPECT_EQ(listener.texts.size(), 1u);
}

TEST_F(HostKeyField, ThreeHundredTypedCharactersKeep255Bytes) {
  HostKeys keys(fx->getAeffect());
  clickEdit();
  for (int i = 0; i < 300; ++i) keys.down('a' + i % 26);
  EXPECT_EQ(strlen(edit->getPlatformTextEdit()->getText()), 255u);
  keys.down(0, kReturn);
  ASSERT_EQ(listener.texts.size(), 1u);
  EXPECT_EQ(listener.texts[0].size(), 255u);
  EXPECT_EQ(listener.texts[0].substr(0, 3), "abc");
  // A character of two bytes does not fit into the last byte, and is not cut in half.
  clickEdit();
  keys.down(0, kEnd);
  keys.down(0, kBack);
  keys.down(0xE9);  // é
  EXPECT_EQ(strlen(edit->getPlatformTextEdit()->getText()), 254u);
  keys.down(0, kBack);
  keys.down(0xE9);
  std::string text = edit->getPlatformTextEdit()->getText();
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(253), "\xC3\xA9");
  keys.down(0, kEscape);
}

TEST_F(HostKeyField, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> keys;  // {character, virtual key, modifier}
    const char* result;
  };
  const int shift = 1, command = 8;
  // clang-format off
  const Case cases[] = {
      {"typing replaces the selected text", {{'a'}, {'b'}}, "ab"},
      {"capitals with Shift", {{'a', 0, shift}, {'b'}}, "Ab"},
      {"Backspace erases before the caret", {{'a'}, {'b'}, {'c'}, {0, kBack}}, "ab"},
      {"Delete erases after the caret", {{'a'}, {'b'}, {0, kHome}, {0, kDelete}}, "b"},
      {"arrows move the caret", {{'a'}, {'c'}, {0, kLeft}, {'b'}}, "abc"},
      {"Home and End", {{'b'}, {0, kHome}, {'a'}, {0, kEnd}, {'c'}}, "abc"},
      {"Shift and an arrow select", {{'a'}, {'b'}, {'c'}, {0, kLeft, shift}, {0, kLeft, shift}, {'x'}}, "ax"},
      {"Right ends a selection at its end", {{'a'}, {'b'}, {0, kLeft, shift}, {0, kRight}, {'c'}}, "abc"},
      {"select all with Command-A", {{'a'}, {'b'}, {'a', 0, command}, {'z'}}, "z"},
      {"Backspace at the start does nothing", {{0, kHome}, {0, kBack}, {0, kBack}}, ""},
      {"control characters are not typed", {{1}, {9}, {127}, {'q'}}, "q"},
      {"the numeric keypad", {{0, 25}, {0, 38}, {0, 29}}, "1.5"},
  };
  // clang-format on
  HostKeys keys(fx->getAeffect());
  for (const Case& c : cases) {
    edit->setText("5");
    clickEdit();
    ASSERT_TRUE(edit->isEditing()) << c.name;
    // "Backspace at the start": start from an empty field.
    if (std::string(c.name).find("at the start") != std::string::npos) keys.down(0, kBack);
    for (const auto& k : c.keys) keys.down(k[0], k.size() > 1 ? k[1] : 0, k.size() > 2 ? k[2] : 0);
    EXPECT_STREQ(edit->getPlatformTextEdit()->getText(), c.result) << c.name;
    keys.down(0, kEscape);
  }
}

TEST_F(HostKeyField, AClickElsewhereTakesTheTextAndRemovalTakesNothing) {
  HostKeys keys(fx->getAeffect());
  clickEdit();
  keys.down('7');
  frame->platformOnMouseDown(CPoint(150, 80), kLButton);
  EXPECT_FALSE(edit->isEditing());
  EXPECT_EQ(listener.texts, (std::vector<std::string>{"7"}));
  // A click inside the field keeps it open.
  clickEdit();
  frame->platformOnMouseDown(CPoint(15, 15), kLButton);
  frame->platformOnMouseUp(CPoint(15, 15), kLButton);
  EXPECT_TRUE(edit->isEditing());
  keys.down('8');
  // The control goes while the field is open: the field closes, nothing is reported, and
  // keys find no field any more.
  frame->removeView(edit);
  EXPECT_EQ(frame->getActiveTextEdit(), nullptr);
  EXPECT_EQ(keys.down('9'), 0);
  EXPECT_EQ(listener.texts.size(), 1u);
}

TEST_F(HostKeyField, AControlsOwnFieldSeesEachKeyOnceAndClosesOnce) {
  ValueEntry* entry = new ValueEntry(CRect(0, 60, 40, 80), nullptr);
  frame->addView(entry);
  frame->setFocusView(entry);
  ASSERT_NE(entry->field, nullptr);
  HostKeys keys(fx->getAeffect());
  // Other keys pass the callback, the control (which declines them) and land in the field.
  keys.text("42");
  EXPECT_EQ(entry->callbackKeys, 2);
  EXPECT_EQ(entry->ownKeys, 2);
  EXPECT_EQ(entry->changes, 2);
  EXPECT_STREQ(entry->field->getText(), "42");
  keys.down(0, kReturn);
  EXPECT_EQ(entry->closes, 1);
  EXPECT_EQ(entry->field, nullptr);
  EXPECT_STREQ(entry->current, "42");
  EXPECT_EQ(frame->getActiveTextEdit(), nullptr);

  // Escape puts the old text back.
  entry->takeFocus();
  keys.text("17");
  keys.down(0, kEscape);
  EXPECT_EQ(entry->closes, 2);
  EXPECT_STREQ(entry->current, "42");

  // Removed and released with the field open: nothing of it is called afterwards.
  ValueEntry::destroyed = 0;
  entry->takeFocus();
  entry->remember();
  frame->removeView(entry);
  entry->forget();
  EXPECT_EQ(ValueEntry::destroyed, 1);
  EXPECT_EQ(frame->getActiveTextEdit(), nullptr);
  keys.text("5");
  keys.down(0, kReturn);
  frame->idle();
}

TEST_F(HostKeyField, FieldIsDrawnOverItsControlWithCaretAndSelection) {
  frame->setBackgroundColor(CColor(60, 60, 60, 255));
  edit->setFontColor(kWhiteCColor);
  edit->setBackColor(kBlackCColor);
  edit->setFont(kNormalFontBig);
  frame->idle();
  CBitmap* screen = frame->getBackBuffer();
  EXPECT_EQ(screen->getPixel(10, 10), kBlackCColor);  // closed: the display's own look
  clickEdit();
  frame->idle();
  const CColor border(0, 152, 239, 255);
  EXPECT_EQ(screen->getPixel(10, 10), border);
  EXPECT_EQ(screen->getPixel(109, 29), border);
  EXPECT_EQ(screen->getPixel(60, 29), border);
  // The opening text is selected: the selection colour shows behind it.
  int selected = 0;
  for (int x = 11; x < 109; ++x) selected += screen->getPixel(x, 20) == CColor(38, 104, 180, 255);
  EXPECT_GT(selected, 3);
  HostKeys keys(fx->getAeffect());
  keys.down(0, kEnd);
  frame->idle();
  // A one-pixel caret right of the text, in the font colour.
  int caret = 0;
  for (int x = 60; x < 109; ++x) caret += screen->getPixel(x, 20) == kWhiteCColor;
  EXPECT_GE(caret, 1);
  keys.text("2.5 Hz");
  frame->idle();
  TempDir dir;
  ASSERT_TRUE(screen->savePNG((dir / "field.png").c_str()));
  keys.down(0, kEscape);
  frame->idle();
  EXPECT_EQ(screen->getPixel(10, 10), kBlackCColor);
}

class FieldWindow : public FrameWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openFrame(300, 200, 0x202020) || IsSkipped());
    if (!frame) return;
    edit = new CTextEdit(CRect(20, 20, 140, 44), &listener, 9, "0");
    frame->addView(edit);
    XSetInputFocus(display, hostWindow, RevertToParent, CurrentTime);
    XSync(display, False);
    frame->idle();
  }
  Window focus() {
    Window w;
    int revert;
    XSync(display, False);
    XGetInputFocus(display, &w, &revert);
    return w;
  }

  CTextEdit* edit = nullptr;
  TextListener listener;
};

TEST_F(FieldWindow, ClickOpensTypedKeysAreAcceptedAndTheFocusGoesBack) {
  input->click(40, 30);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return edit->isEditing(); }));
  EXPECT_EQ(focus(), frame->getSystemWindowId());
  input->type("12");
  ASSERT_TRUE(XTestInput::pumpUntil(
      frame, [&] { return edit->isEditing() && std::string(edit->getPlatformTextEdit()->getText()) == "12"; }));
  // Drawn in the window, over the control.
  EXPECT_EQ(pixel(frame->getSystemWindowId(), 20, 20), 0x0098EFu);
  input->key(XK_Return);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !edit->isEditing(); }));
  XTestInput::settle(frame);
  EXPECT_EQ(listener.texts, (std::vector<std::string>{"12"}));
  EXPECT_EQ(focus(), hostWindow);

  // Capitals and Escape through the window.
  input->click(40, 30);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return edit->isEditing(); }));
  input->type("Ab");
  ASSERT_TRUE(XTestInput::pumpUntil(
      frame, [&] { return edit->isEditing() && std::string(edit->getPlatformTextEdit()->getText()) == "Ab"; }));
  input->key(XK_Escape);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return !edit->isEditing(); }));
  EXPECT_STREQ(edit->getText(), "12");
  EXPECT_EQ(listener.texts.size(), 1u);
}

TEST_F(FieldWindow, RemovingTheControlWhileTypingGivesTheFocusBack) {
  input->click(40, 30);
  ASSERT_TRUE(XTestInput::pumpUntil(frame, [&] { return edit->isEditing(); }));
  input->type("3");
  XTestInput::settle(frame);
  frame->removeView(edit);
  EXPECT_EQ(focus(), hostWindow);
  input->type("4");
  XTestInput::settle(frame);
  EXPECT_TRUE(listener.texts.empty());
}
