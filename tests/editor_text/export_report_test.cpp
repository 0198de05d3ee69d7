// What the window says when the MIDI-file drag cannot export: the button dragged with real
// input on a private X server, the presets folder's temp.mid made unwritable.
#include <filesystem>
#include <string>

#include "platform/gui/CFrame.h"
#include "views/GUI_MoskDialog.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

namespace {

class ExportReport : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    openOnScreen();
    CFrame::setDragHook([this](CFrame*, IDataPackage*) {
      ++drags;
      return kDragStarted;
    });
  }
  void TearDown() override {
    CFrame::setDragHook(nullptr);
    EditorFixture::TearDown();
  }
  // Presses the MIDI-file button and drags out of the window.
  void dragMidiFile() {
    const CPoint from = editor->controlOf(kTagMidiFileDrag)->getViewSizeInFrame().getCenter();
    XTestInput::pause();  // a press of its own
    moveTo(from.x, from.y);
    idle();
    input->press();
    idle();
    for (int step = 1; step <= 8; ++step) {
      moveTo(from.x + (850 - from.x) * step / 8, from.y + (500 - from.y) * step / 8);
      idle();
    }
    input->release();
    settle();
  }
  moskDialog* shownDialog() {
    moskDialog* d = editor->getDialog();
    return d && d->isAttached() ? d : nullptr;
  }
  int drags = 0;
};

}  // namespace

TEST_F(ExportReport, AFileThatCannotBeWrittenIsSaid) {
  if (!display) return;
  const std::string file = presetsFolder() + "temp.mid";
  std::filesystem::create_directories(file);  // a folder where the file goes
  dragMidiFile();
  EXPECT_EQ(drags, 0);
  ASSERT_NE(shownDialog(), nullptr);
  EXPECT_STREQ(shownDialog()->getTitle(), "MIDI file not written");
  EXPECT_NE(std::string(shownDialog()->getBody()).find(file), std::string::npos) << shownDialog()->getBody();
  editor->getFrame()->removeView(shownDialog(), false);

  // Once it can be written, the drag goes out and nothing is said.
  std::filesystem::remove(file);
  dragMidiFile();
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(shownDialog(), nullptr);
}
