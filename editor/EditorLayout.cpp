// openControls: the window built from the rows of WindowLayout at the current window size.
#include <cmath>
#include <cstring>

#include "editor/LFOGUI.h"
#include "editor/SkinRender.h"
#include "engine/VortrelDSP.h"
#include "platform/gui/CButtons.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CSwitches.h"
#include "views/CParamDisplayVec.h"
#include "views/GUILFODisplay.h"
#include "views/GUI_MoskDialog.h"
#include "views/GUI_SmallControls.h"
#include "views/GUI_TextHorizSwitch.h"
#include "views/GUI_VectorSlider.h"
#include "views/GUI_WaveformOverview.h"
#include "views/MyCOptionMenu.h"
#include "views/PopText.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

// The number of images a skin's bitmap stacks for each kind of control.
int imagesOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Rocker:
    case ControlKind::ThreeState: return 3;
    case ControlKind::DragOut: return 1;
    default: return 2;
  }
}

}  // namespace

void LFOGUI::openControls(const CRect& windowSize, CFrame* f) {
  // Whatever the engine posted so far is in the values read below.
  pending.clear();
  graphPushPending = false;
  graphRefreshPending = false;
  const LayoutScale scale(windowWidth.load(), windowHeight.load());
  graphWidth = scale.graphWidth();
  graphHeight = scale.graphHeight();
  builtWidth = windowSize.getWidth();
  builtHeight = windowSize.getHeight();

  skins.renderAll(f, [&](CDrawContext* background) { drawOnBackground(background, scale); });

  setKnobMode(2);
  f->setWantsFocus(false);
  f->setFocusDrawingEnabled(false);

  mainBox = new CViewContainer(windowSize);
  mainBox->setBackgroundColor(kBlackCColor);
  mainBox->setWantsFocus(false);
  mainBox->setBackground(skins.getBitmap(kSkinBackground));

  for (const ControlRow& row : windowLayout(kThisBuild).controls) {
    if (row.kind == ControlKind::GraphView) {
      graphBox = new CViewContainer(scale.rect(kGraphBoxX, kGraphBoxY, kGraphBoxW, kGraphBoxH));
      graphBox->setBackgroundColor(kBlackCColor);
      graphBox->setWantsFocus(false);
    }
    CView* view = makeControl(row, scale);
    keep(row, view);
    if (row.kind == ControlKind::GraphView) mainBox->addView(graphBox);
    if (row.row == 34) setGridFromEngine();  // the grid display is made: the view takes its grid
  }

  // What the graph view draws its playhead, output marker and pulse width from.
  if (graphView) {
    refreshGraphViewValues();
    updateEnvFromDSP(false);
  }
  f->addView(mainBox);
  startTimer();
  MyIdle();
  updateFilterMenuCheckmarks();
  updateGraphViews();
}

// One control of a row, made, set up and added where the row says.
CView* LFOGUI::makeControl(const ControlRow& row, const LayoutScale& scale) {
  CRect r = (row.flags & kUnscaled) ? CRect(row.x, row.y, row.x + row.w, row.y + row.h)
                                    : scale.rect(row.x, row.y, row.w, row.h);
  CBitmap* skin = row.skin < kSkinCount ? skins.getBitmap(row.skin) : nullptr;
  const int images = imagesOf(row.kind);
  if (skin) {
    r = CRect(scale.x(row.x), scale.y(row.y), 0, 0);
    r.setWidth(skin->getWidth()).setHeight(skin->getHeight() / images);
  }
  const CCoord imageHeight = skin ? skin->getHeight() / images : 0;
  CPoint origin(0, 0);
  CControl* c = nullptr;
  switch (row.kind) {
    case ControlKind::AreaLatch: c = new CAreaOnOffButton(r, this, row.tag, nullptr, 0, row.colourIndex); break;
    case ControlKind::GraphView: {
      graphView = new LFODisplay(r, this, row.tag, graphWidth, graphHeight, nullptr, origin, 1);
      applyGraphViewSettings();
      c = graphView;
      break;
    }
    case ControlKind::PlotView:
      plotView = new WavformOverview(r, this, row.tag, nullptr);
      plotView->setLabel("Filter");
      c = plotView;
      break;
    case ControlKind::Display: {
      auto* d = new CParamDisplayVec(r, this, row.tag, nullptr, (row.flags & kLeftAligned) ? kLeftText : kCenterText);
      d->setValueMode(row.valueMode);
      displays[row.tag] = d;
      c = d;
      break;
    }
    case ControlKind::CaptionMenu:
    case ControlKind::MainMenu: {
      const MenuLook& look = *row.menu;
      COptionMenu* m;
      if (row.kind == ControlKind::CaptionMenu) {
        auto* caption = new MyCOptionMenu(r, this, row.tag, nullptr, nullptr, look.style);
        char text[MyCOptionMenu::kCaptionSize] = {};
        if (look.captionIndex >= 0)
          effect->getParameterDisplay(look.captionIndex, text);
        else
          std::strncpy(text, look.caption, sizeof(text) - 1);
        caption->setCaption(text);
        caption->setFont(gNormalFont);
        caption->setShadowColor(look.shadow);
        m = caption;
      } else {
        m = new COptionMenu(r, this, row.tag, nullptr, nullptr, look.style);
      }
      m->setFontColor(look.font);
      m->setBackColor(look.back);
      m->setFrameColor(look.frame);
      if (row.tag == kParamFilterType)
        for (int k = 0; k < 4; ++k)
          if (filterSubmenus[k]) m->addEntry(filterSubmenus[k], kFilterSubmenuTitles[k]);
      for (const char* const* e = look.entries; *e; ++e) {
        if (!std::strcmp(*e, "-"))
          m->addSeparator();
        else
          m->addEntry(*e);
      }
      c = m;
      break;
    }
    case ControlKind::Rocker:
      c = new CRockerSwitch(r, this, row.tag, imageHeight, skin, origin, CRockerSwitch::kVertical);
      break;
    case ControlKind::Kick: c = new CKickButton(r, this, row.tag, imageHeight, skin, origin); break;
    case ControlKind::OnOff: c = new COnOffButton(r, this, row.tag, skin, 0); break;
    case ControlKind::ThreeState: c = new CTriOnOffButton(r, this, row.tag, skin, 0); break;
    case ControlKind::Slider: {
      auto* s = new VectorSlider(r, this, row.tag, nullptr, nullptr, origin, 0);
      s->setBipolar((row.flags & kBipolar) != 0);
      s->acceptsDrop = false;
      c = s;
      break;
    }
    case ControlKind::Meter: {
      // The lane's depth slider, just made, gives the left and the width; the meter lies 2
      // pixels above it and is 3 pixels tall at every size.
      const CRect slider = scale.rect(row.x, row.y + 2, row.w, 13);
      c = new SimpleMeter(CRect(slider.left, slider.top - 2, slider.right, slider.top + 1));
      meters[row.lane] = static_cast<SimpleMeter*>(c);
      break;
    }
    case ControlKind::GraphSelector: {
      auto* s = new TextHorizSwitch(r, this, row.tag, nullptr, 12, 0);
      s->setCurrentSegment(int(11.0f * effect->getParameter(row.tag) + 0.5f));
      c = s;
      break;
    }
    case ControlKind::DragOut: c = new MyDragButton(r, this, row.tag, skin, origin); break;
    case ControlKind::Dialog:
      dialog = new moskDialog(r, this, row.tag, nullptr, 0);
      dialog->setDialogText("Title test", "Do you always look at binary files?");
      dialog->setDialogStyle(1);
      dialog->setZoom(scale.zoomX(), scale.zoomY());
      c = dialog;
      break;
    case ControlKind::ValueEntry:
      popup = new PopText(r, this, row.tag, nullptr, 0);
      c = popup;
      break;
  }
  c->setWantsFocus(false);
  // Typed values on the sliders and displays only.
  if (row.kind != ControlKind::Slider && row.kind != ControlKind::Display && row.kind != ControlKind::Meter)
    c->textEntryAllowed = false;
  if (row.hasDefault()) c->setDefaultValue(row.defaultValue);
  if (!(row.flags & kLoadsAfterAdd)) setInitialValue(c, row);
  return c;
}

void LFOGUI::setInitialValue(CControl* c, const ControlRow& row) {
  auto text = [&] {
    char t[CParamDisplayVec::kTextSize] = "initinit";
    effect->getParameterDisplay(row.tag, t);
    if (auto* d = displays[row.tag]) d->setText(t);
  };
  switch (row.init) {
    case Init::Value: c->setValue(effect->getParameter(row.tag)); break;
    case Init::None: break;
    case Init::Zero: c->setValue(0.0f); break;
    case Init::One: c->setValue(1.0f); break;
    case Init::ScopeFlag: c->setValue(dsp->scope.waveformDisplay ? 1.0f : 0.0f); break;
    case Init::Text: text(); break;
    case Init::TextThenValue:
      text();
      c->setValue(effect->getParameter(row.tag));
      break;
    case Init::ValueThenText:
      c->setValue(effect->getParameter(row.tag));
      text();
      break;
  }
}

// The view's grid opacity, scope colours and scope switch come from the configuration.
void LFOGUI::applyGraphViewSettings() {
  const int32_t* c = dsp->config.scopeColors;
  auto byte = [](int32_t v) { return static_cast<uint8>(std::clamp(v, 0, 255)); };
  graphView->gridAlpha = gridOpacity;
  graphView->scopeColorA = CColor(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
  graphView->scopeColorB = CColor(byte(c[4]), byte(c[5]), byte(c[6]), byte(c[7]));
  graphView->showScope = dsp->scope.waveformDisplay != 0;
}

void LFOGUI::setGridFromEngine() {
  if (!graphView) return;
  const int g = int(15.0f * effect->getParameter(kCmdGridSize) + 0.5f);
  const int grid = std::min(g >= 2 ? g + 1 : 2, 32);
  if (grid != graphView->gridSize) {
    graphView->SetGridSize(grid);
    graphView->plotDirty = true;
    graphView->invalid();
  }
}

// Where the row's control goes, and what the editor keeps of it.
void LFOGUI::keep(const ControlRow& row, CView* view) {
  auto* c = static_cast<CControl*>(view);
  if (row.kind != ControlKind::Display && row.kind != ControlKind::Meter && row.tag >= 0 && row.tag < kNumIndices)
    controls[row.tag] = c;
  createdViews.push_back(view);
  switch (row.parent) {
    case Parent::Main: mainBox->addView(view); break;
    case Parent::Graph: graphBox->addView(view); break;
    case Parent::Held: break;
  }
  if (row.flags & kLoadsAfterAdd) setInitialValue(c, row);
}

// The covers, then the labels, drawn into the background. A cover takes every pixel its design
// rectangle touches. The labels: the system font at 0.032 of the window height, each centred in a
// rectangle of the scaled left, top and width and a height of that size, truncated.
void LFOGUI::drawOnBackground(CDrawContext* context, const LayoutScale& scale) {
  context->setDrawMode(kAliasing);
  for (const CoverRow& cover : windowLayout(kThisBuild).covers) {
    context->setFillColor(cover.colour);
    context->drawRect(scale.cover(cover.left, cover.top, cover.right, cover.bottom), kDrawFilled);
  }
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  context->setFont(gSystemFont, scale.labelFontSize(), -1);
  for (const LabelRow& label : windowLayout(kThisBuild).labels) {
    CRect r(scale.x(label.left), scale.y(label.top), 0, 0);
    r.setWidth(scale.x(label.width)).setHeight(scale.labelHeight());
    // The text is centred in its rectangle, which is as tall as the font is large: grown by
    // half its height above and below it keeps the same place and the descenders ("g", "p")
    // and the shadow are not cut off.
    const double room = std::ceil(r.getHeight() / 2);
    r.top -= room;
    r.bottom += room;
    renderText(context, label.text, r, label.align, label.grey ? kGreyCColor : kWhiteCColor);
  }
}
