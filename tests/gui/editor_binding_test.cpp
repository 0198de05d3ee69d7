// The VST 2 editor binding: rectangle, open and close through the dispatcher, idle, keys,
// and what it sends to the host (automation gestures, automation, window size).
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/vstgui.h"
#include "platform/vst2/AudioEffectX.h"

using namespace VSTGUI;

namespace {

struct Call {
  VstInt32 opcode, index;
  VstIntPtr value;
  float opt;
};
// The host callback is a plain function, so its calls go into this global. The list is cleared
// before the four calls that are counted.
std::vector<Call> gCalls;

// Version queries get 2400 and window-size requests get 1; every other opcode gets 0.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt) {
  gCalls.push_back(Call{opcode, index, value, opt});
  if (opcode == audioMasterVersion) return 2400;
  if (opcode == audioMasterSizeWindow) return 1;
  return 0;
}

struct Effect : AudioEffectX {
  // The arguments are the host callback, one program and four parameters.
  Effect() : AudioEffectX(host, 1, 4) {}
  void processReplacing(float**, float**, VstInt32) override {}
  // Masking with 3 keeps every index inside params[0..3].
  void setParameter(VstInt32 index, float value) override { params[index & 3] = value; }
  float params[4] = {};
};

struct Editor : AEffGUIEditor {
  explicit Editor(void* fx) : AEffGUIEditor(fx) {
    // This 120x80 size is what effEditGetRect reports.
    rect.right = 120;
    rect.bottom = 80;
  }
  bool open(void* ptr) override {
    AEffGUIEditor::open(ptr);
    frame = new CFrame(CRect(0, 0, 120, 80), this);
    frame->setBackgroundColor(CColor(21, 21, 21, 255));
    frame->open(ptr);  // stays offscreen without an X server
    return true;
  }
};

struct KeyView : CView {
  using CView::CView;
  // Only the key with virt 4 is taken (1); any other returns -1, not handled.
  int32 onKeyDown(VstKeyCode& k) override { return k.virt == 4 ? 1 : -1; }
};

}  // namespace

TEST(EditorBinding, RegistersAndAnswersTheEditorOpcodes) {
  Effect* fx = new Effect;
  Editor* ed = new Editor(static_cast<AudioEffect*>(fx));
  EXPECT_EQ(fx->getEditor(), ed);
  EXPECT_TRUE(fx->getAeffect()->flags & effFlagsHasEditor);
  ERect* r = nullptr;
  EXPECT_EQ(fx->dispatcher(effEditGetRect, 0, 0, &r, 0), 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->right, 120);
  EXPECT_EQ(r->bottom, 80);

  // No X window id: the frame stays offscreen and still paints at idle.
  EXPECT_EQ(fx->dispatcher(effEditOpen, 0, 0, nullptr, 0), 1);
  ASSERT_NE(ed->getFrame(), nullptr);
  fx->dispatcher(effEditIdle, 0, 0, nullptr, 0);
  ASSERT_NE(ed->getFrame()->getBackBuffer(), nullptr);
  EXPECT_EQ(ed->getFrame()->getBackBuffer()->getPixel(60, 40), CColor(21, 21, 21, 255));

  KeyView* v = new KeyView(CRect(0, 0, 10, 10));
  ed->getFrame()->addView(v);
  ed->getFrame()->setFocusView(v);
  VstKeyCode ret{0, 4, 0}, other{'x', 0, 0};
  // The editor passes keys to the focused KeyView, so only virt 4 counts as handled.
  EXPECT_TRUE(ed->onKeyDown(ret));
  EXPECT_FALSE(ed->onKeyDown(other));

  gCalls.clear();
  ed->beginEdit(3);
  ed->automate(3, 0.25f);
  ed->endEdit(3);
  // requestResize sends width in index and height in value, and the frame takes the new 200x100
  // size.
  EXPECT_TRUE(ed->requestResize(200, 100));
  ASSERT_EQ(gCalls.size(), 4u);
  EXPECT_EQ(gCalls[0].opcode, audioMasterBeginEdit);
  EXPECT_EQ(gCalls[0].index, 3);
  EXPECT_EQ(gCalls[1].opcode, audioMasterAutomate);
  EXPECT_EQ(gCalls[1].opt, 0.25f);
  EXPECT_EQ(fx->params[3], 0.25f);
  EXPECT_EQ(gCalls[2].opcode, audioMasterEndEdit);
  EXPECT_EQ(gCalls[3].opcode, audioMasterSizeWindow);
  EXPECT_EQ(gCalls[3].index, 200);
  EXPECT_EQ(gCalls[3].value, 100);
  CRect size;
  ed->getFrame()->getSize(size);
  EXPECT_EQ(size, CRect(0, 0, 200, 100));

  fx->dispatcher(effEditClose, 0, 0, nullptr, 0);
  EXPECT_EQ(ed->getFrame(), nullptr);
  fx->dispatcher(effEditIdle, 0, 0, nullptr, 0);  // nothing to idle
  // After close there is no frame, so even virt 4 is not handled.
  EXPECT_FALSE(ed->onKeyDown(ret));
  // The editor is not deleted separately, since deleting the effect deletes it.
  delete fx;  // deletes the editor
}
