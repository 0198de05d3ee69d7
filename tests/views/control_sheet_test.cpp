// A sheet of every control in its states, drawn at 1x and 2x and written as PNG files that
// read back at the right size. Set VORTREL_SHEET_DIR to keep the files for a look.
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/views/ControlsTestSupport.h"
#include "views/CParamDisplayVec.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/GUI_VectorSlider.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"

using namespace controls_test;

namespace {

CBitmap* threeFrames(CCoord w, CCoord h) {
  CBitmap* b = new CBitmap(w, h * 3);
  COffscreenContext c(b);
  const CColor fills[] = {CColor(40, 40, 40, 255), CColor(0, 100, 160, 255), CColor(0, 152, 239, 255)};
  for (int i = 0; i < 3; ++i) {
    c.setFillColor(fills[i]);
    c.drawRect(CRect(0, i * h, w, (i + 1) * h), kDrawFilled);
  }
  c.endDraw();
  return b;
}

// A resonant low-pass response, one value per column, as the editor's plot feed writes it.
void lowPass(WavformOverview* plot) {
  float* in = plot->getInputValues();
  for (int i = 0; i < plot->getPixelCount(); ++i) {
    const double f = std::pow(2.0, i / 40.0), fc = 180.0;
    const double r = f / fc;
    const double mag = 1.0 / std::sqrt(std::pow(1 - r * r, 2) + std::pow(r / 3.0, 2));
    in[i] = static_cast<float>(std::clamp(20 * std::log10(mag) / 24.0, -1.0, 1.0));
  }
  plot->setColorSet(1);
  plot->setNewData();
}

CFrame* buildSheet(Recorder& r) {
  CFrame* frame = makeFrame(640, 400, CColor(21, 21, 21, 255));
  // Value displays, design size, in their modes (the second one hovered).
  struct Display {
    int mode;
    float value;
    const char* text;
    CHoriTxtAlign align;
  } displays[] = {{0, 0.5f, "", kCenterText}, {1, 0.25f, "", kCenterText}, {2, 0.8f, "", kCenterText},
                  {3, 0.5f, "", kCenterText}, {4, 1.f, "", kCenterText},   {5, 0, "1/16", kCenterText},
                  {7, 0, "1024", kLeftText},  {8, 0.5f, "", kCenterText}};
  for (int i = 0; i < 8; ++i) {
    const CCoord width = displays[i].mode == 8 ? 70 : 43;  // "%3f" needs room
    auto* d = new CParamDisplayVec(CRect(10 + i * 50, 10, 10 + i * 50 + width, 21), &r, i, nullptr, displays[i].align);
    d->setValueMode(displays[i].mode);
    d->setText(displays[i].text);
    d->setValue(displays[i].value);
    frame->addView(d);
  }
  auto* hint = new CParamDisplayVec(CRect(10, 26, 610, 39), &r, 70, nullptr, kCenterText);
  hint->setValueMode(6);
  hint->setText("Cutoff depth: how far the cutoff lane moves the filter (double-click to type a value)");
  frame->addView(hint);
  frame->platformOnMouseMoved(CPoint(80, 15), 0);  // hover the second display

  // Sliders at design size and at twice that, unipolar and bipolar, at several values.
  const float values[] = {0.f, 0.25f, 0.5f, 0.8f, 1.f};
  for (int i = 0; i < 5; ++i) {
    for (int bip = 0; bip < 2; ++bip) {
      auto* s = new VectorSlider(CRect(10 + i * 60, 50 + bip * 20, 57 + i * 60, 63 + bip * 20), &r, 1, nullptr, nullptr,
                                 CPoint(0, 0), 0);
      s->setDefaultValue(0.5f);
      s->setBipolar(bip);
      s->setValue(values[i]);
      frame->addView(s);
      auto* big = new VectorSlider(CRect(10 + i * 110, 100 + bip * 34, 104 + i * 110, 126 + bip * 34), &r, 1, nullptr,
                                   nullptr, CPoint(0, 0), 0);
      big->setDefaultValue(0.5f);
      big->setBipolar(bip);
      big->setValue(values[i]);
      frame->addView(big);
    }
  }
  auto* vertical = new VectorSlider(CRect(320, 45, 333, 92), &r, 1, nullptr, nullptr, CPoint(0, 0), 2);
  vertical->setValue(0.7f);
  frame->addView(vertical);

  // The graph selector with segment 5 shown (set from outside), and its doubled size.
  auto* selector = new TextHorizSwitch(CRect(10, 175, 238, 193), &r, 78, nullptr, 12, 0);
  selector->setValue(4.f / 11.f);
  frame->addView(selector);
  auto* bigSelector = new TextHorizSwitch(CRect(250, 170, 630, 200), &r, 78, nullptr, 12, 0);
  bigSelector->setValue(1.f);
  frame->addView(bigSelector);

  // Area latches at 0.5 and 1, the three-state button in its three states, meters.
  auto* areaHalf = new CAreaOnOffButton(CRect(10, 210, 126, 352), &r, 103, nullptr, 0, 2);
  areaHalf->setValue(0.5f);
  frame->addView(areaHalf);
  auto* areaOn = new CAreaOnOffButton(CRect(136, 210, 252, 352), &r, 103, nullptr, 0, 2);
  areaOn->setValue(1.f);
  frame->addView(areaOn);
  auto* areaOnBlue = new CAreaOnOffButton(CRect(146, 220, 242, 280), &r, 104, nullptr, 0, 1);
  areaOnBlue->setValue(1.f);
  frame->addView(areaOnBlue);
  CBitmap* frames = threeFrames(16, 16);
  for (int i = 0; i < 3; ++i) {
    auto* tri = new CTriOnOffButton(CRect(20 + i * 24, 220, 36 + i * 24, 236), &r, 17, frames, 0);
    tri->setValue(i * 0.5f);
    frame->addView(tri);
  }
  frames->forget();
  const float levels[] = {0.f, 0.3f, 0.75f, 1.f};
  for (int i = 0; i < 4; ++i) {
    auto* m = new SimpleMeter(CRect(20, 250 + i * 8, 67, 253 + i * 8));
    m->setValue(levels[i]);
    frame->addView(m);
  }

  // Caption menus and the value-entry field open over a display.
  auto* filterMenu = new MyCOptionMenu(CRect(90, 215, 166, 226), &r, 66, nullptr, nullptr, kMultipleCheckStyle);
  filterMenu->setCaption("LP 24 Ladder");
  frame->addView(filterMenu);
  auto* presetMenu = new MyCOptionMenu(CRect(90, 232, 192, 243), &r, 83, nullptr, nullptr, 0x4401);
  presetMenu->setFontColor(CColor(128, 128, 128, 255));
  presetMenu->setCaption("-Presets-");
  frame->addView(presetMenu);
  auto* target = new CParamDisplayVec(CRect(150, 300, 193, 311), &r, 4, nullptr, kCenterText);
  target->setValueMode(1);
  target->setValue(0.25f);
  frame->addView(target);
  auto* pop = new PopText(CRect(150, 296, 192, 314), &r, 111, nullptr, 0);
  frame->addView(pop);
  pop->setText("-50");
  pop->setDestControlTag(4);
  frame->setFocusView(pop);

  auto* plot = new WavformOverview(CRect(0, 0, 360, 180), &r, 112, nullptr);
  lowPass(plot);
  auto* plotBox = new CViewContainer(CRect(265, 210, 625, 390));
  plotBox->setBackgroundColor(kBlackCColor);
  plotBox->addView(plot);
  frame->addView(plotBox);
  return frame;
}

// The dialog panel in three styles, the last with its text field open.
CFrame* buildDialogSheet(Recorder& r) {
  CFrame* frame = makeFrame(820, 1230, CColor(21, 21, 21, 255));
  const int styles[] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new moskDialog(CRect(10, 10 + i * 405, 810, 410 + i * 405), &r, 107, nullptr, 0);
    panel->setDialogStyle(styles[i]);
    panel->setThirdLabel("Website");
    panel->setDialogText("Save the shape?",
                         "The shape \"Wobble 3\" has changed since it was loaded. Save it before "
                         "loading another one?");
    frame->addView(panel);
    if (styles[i] == 3) {
      panel->setText("Wobble 4");
      CPoint inField(400, 10 + i * 405 + 60);
      panel->onMouseDown(inField, kLButton);
    } else {
      frame->platformOnMouseMoved(CPoint(635, 10 + i * 405 + 360), 0);  // hover the first button
    }
  }
  return frame;
}

// Draws the frame at 1x and 2x into PNG files and reads them back.
void writeSheets(CFrame* frame, const char* name, CPoint probe, CColor expected) {
  TempDir temp;
  ASSERT_FALSE(temp.path.empty());
  const char* keep = getenv("VORTREL_SHEET_DIR");
  const std::string dir = keep && *keep ? keep : temp.path;
  CRect size;
  frame->getSize(size);
  for (double scale : {1.0, 2.0}) {
    CBitmap* sheet = renderFrame(frame, scale);
    const std::string path = dir + "/" + name + "_" + std::to_string(int(scale)) + "x.png";
    ASSERT_TRUE(sheet->savePNG(path.c_str()));
    CBitmap back(CResourceDescription(path.c_str()));
    ASSERT_TRUE(back.isLoaded());
    EXPECT_EQ(back.getPixelWidth(), int(size.getWidth() * scale));
    EXPECT_EQ(back.getPixelHeight(), int(size.getHeight() * scale));
    // The 2x sheet is the 1x one in finer pixels: the probe's colour at the same place.
    EXPECT_TRUE(colorIs(back.getPixel(int(probe.x * scale), int(probe.y * scale)), expected)) << name << scale;
    sheet->forget();
  }
}

}  // namespace

TEST(ControlSheet, DrawsEveryControlAt1xAnd2xIntoPngsThatReadBack) {
  Recorder r;
  CFrame* frame = buildSheet(r);
  writeSheets(frame, "controls", CPoint(100, 50), CColor(48, 52, 57, 255));  // a slider's outer border
  frame->forget();
}

TEST(ControlSheet, DrawsTheDialogPanelInItsStyles) {
  Recorder r;
  CFrame* frame = buildDialogSheet(r);
  writeSheets(frame, "dialog", CPoint(400, 200), over(CColor(24, 24, 24, 240), CColor(21, 21, 21, 255)));
  frame->forget();
}
