// skin_render <resources folder> <output folder>
// skin_render --png <file.svg> <file.png>      (one SVG at one pixel per unit, e.g. the resize handle)
//
// Renders every skin at zoom 1 and 2 with the editor's own skin code into <name>_<zoom>x.png,
// and a preview of the whole window (window_<zoom>x.png): the background with its labels and
// every skinned control at its place, the other controls sketched where the layout puts them.
// Used to look at the artwork; the editor builds the real window.
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/SkinRender.h"
#include "editor/SkinSet.h"
#include "platform/gui/vstgui.h"
#include "views/Palette.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

// A fixed text of the window, placed in design units of the 708 x 343 window; Preview turns left,
// top and width into pixels, and the height comes from the font size instead.
struct Label {
  const char* text;
  double left, top, width;
  CHoriTxtAlign align;
};

// The window's fixed texts (drawn into the background by the editor).
const Label kLabels[] = {
    {"MIDI", 54, 198, 30, kLeftText},
    {"menu", 670, 32, 32, kCenterText},
    {"LFO ROUTING", 591, 52, 85, kCenterText},
    {"SPLIT", 603, 274, 59, kCenterText},
    {"Cutoff", 13, 56, 35, kLeftText},
    {"Reso", 13, 80, 35, kLeftText},
    {"Mix", 13, 104, 35, kLeftText},
    {"Drive", 13, 152, 35, kLeftText},
    {"offset:", 8, 176, 30, kLeftText},
    {"Note Retrig", 42, 212, 79, kLeftText},
    {"Note Gate", 42, 231, 79, kLeftText},
    {"Vel->PWM", 42, 250, 79, kLeftText},
    {"Note->Rate", 42, 269, 79, kLeftText},
    {"Note->Cutoff", 42, 288, 79, kLeftText},
    {"cc", 46, 311, 19, kLeftText},
    {"Rate", 194, 287, 50, kCenterText},
    {"Swing", 260, 287, 50, kCenterText},
    {"Phase", 326, 287, 50, kCenterText},
    {"PWM", 393, 287, 50, kCenterText},
    {"Smooth", 460, 287, 50, kCenterText},
    {"Snap", 519, 287, 38, kCenterText},
    {"freq.", 570, 302, 38, kLeftText},
    {"cut", 672, 74, 30, kLeftText},
    {"res", 672, 106, 30, kLeftText},
    {"vol", 672, 138, 30, kLeftText},
    {"pan", 672, 170, 30, kLeftText},
    {"var", 672, 202, 30, kLeftText},
    {"depth", 573, 240, 36, kLeftText},
    {"shape", 496, 12, 48, kLeftText},
};

// Skinned controls: skin, design position, image shown.
struct Placed {
  SkinId skin;
  double x, y;
  int image;
};
// Each entry is drawn at its own size from the rendered bitmap, and image picks one frame of the
// bitmap's vertical strip, counted from 0 at the top.
const Placed kPlaced[] = {
    {kSkinCopy, 415, 9, 0},          {kSkinPaste, 441, 9, 0},          {kSkinLogo, 72, 4, 0},
    {kSkinPresetNavLeft, 670, 5, 0}, {kSkinPresetNavRight, 686, 5, 1}, {kSkinPower, 10, 32, 1},
    {kSkinPower, 576, 272, 0},       {kSkinLowHigh, 672, 272, 0},      {kSkinScope, 86, 172, 1},
    {kSkinRocker, 109, 32, 1},       {kSkinRocker, 605, 72, 1},        {kSkinRocker, 605, 104, 2},
    {kSkinRocker, 605, 136, 1},      {kSkinRocker, 605, 168, 0},       {kSkinRocker, 605, 200, 1},
    {kSkinRocker, 537, 9, 1},        {kSkinDotted, 138, 300, 0},       {kSkinTriplet, 153, 300, 1},
    {kSkinNote, 168, 300, 1},        {kSkinAnchor, 168, 282, 0},       {kSkinSave, 561, 28, 0},
    {kSkinSave, 468, 10, 1},         {kSkinMidiEnvelope, 20, 209, 1},  {kSkinNote, 20, 228, 1},
    {kSkinNote, 20, 247, 0},         {kSkinNote, 20, 266, 0},          {kSkinNote, 20, 285, 1},
    {kSkinLock, 62, 307, 0},         {kSkinMidiDrag, 82, 307, 0},
};

// Left and top of each slider in design units; every slider is 47 x 13. It pairs by index with
// kSliderValues, and the drawing loop counts kSliders, so kSliderValues must have at least as many
// entries (17 each).
const double kSliders[][2] = {{608, 301}, {52, 56},   {52, 80},   {52, 128},  {52, 104},  {52, 152},
                              {193, 300}, {260, 300}, {327, 300}, {394, 300}, {461, 300}, {620, 75},
                              {620, 107}, {620, 139}, {620, 171}, {620, 203}, {620, 235}};
// The fill of each slider as a fraction of its inner width, from 0 (empty) to 1 (full).
const double kSliderValues[] = {0.5, 0.62, 0.2, 0.5, 1, 0, 0.45, 0.5, 0, 0.7, 0.3, 0.8, 0.5, 0.35, 0.5, 0.5, 1};

struct Readout {
  double x, y, w, h;
  const char* text;
  CHoriTxtAlign align;
};
// Sample texts that stand for live values. Only entries with y above 320 (the hint line at 329)
// are drawn grey.
const Readout kReadouts[] = {
    {660, 302, 38, 11, "200 Hz", kCenterText},
    {49, 176, 36, 11, "0 smp", kLeftText},
    {12, 129, 57, 11, "Spread", kLeftText},
    {385, 11, 29, 11, "0.47", kCenterText},
    {185, 314, 59, 11, "1/4", kCenterText},
    {260, 314, 43, 11, "0 %", kCenterText},
    {327, 314, 43, 11, "0 deg", kCenterText},
    {394, 314, 43, 11, "70 %", kCenterText},
    {461, 314, 43, 11, "30 %", kCenterText},
    {526, 302, 24, 11, "8", kCenterText},
    {620, 89, 43, 11, "60 %", kCenterText},
    {620, 121, 43, 11, "0 %", kCenterText},
    {620, 153, 43, 11, "-30 %", kCenterText},
    {620, 185, 43, 11, "0 %", kCenterText},
    {620, 217, 43, 11, "0 %", kCenterText},
    {620, 249, 43, 11, "100 %", kCenterText},
    {580, 75, 22, 11, "1", kCenterText},
    {580, 107, 22, 11, "2", kCenterText},
    {580, 139, 22, 11, "1", kCenterText},
    {580, 171, 22, 11, "4", kCenterText},
    {580, 203, 22, 11, "1", kCenterText},
    {15, 311, 28, 11, "74", kCenterText},
    {566, 11, 102, 11, "Bass Wobble", kCenterText},
    {32, 35, 76, 11, "LP 24 dB", kCenterText},
    {53, 329, 600, 13, "Drag the points to shape the LFO; double-click to add one.", kCenterText},
};

// Maps design units to pixels at one zoom by scaling against 708 x 343 and rounding to the nearest
// whole pixel. At zoom 2, x(54) = floor(1416 * 54 / 708 + 0.5) = 108.
class Preview {
 public:
  Preview(double zoom) : w(708 * zoom), h(343 * zoom) {}
  double x(double v) const { return std::floor(w * v / 708 + 0.5); }
  double y(double v) const { return std::floor(h * v / 343 + 0.5); }
  CRect rect(double l, double t, double rw, double rh) const {
    CRect r(x(l), y(t), 0, 0);
    // Width and height are rounded on their own, not as right minus left. At zoom 2, rect(145, 30,
    // 400, 244) gives left 290, top 60, width 800, height 488.
    return r.setWidth(x(rw)).setHeight(y(rh));
  }
  double w, h;
};

void drawLabels(CDrawContext* context, const Preview& p) {
  context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  // The font size follows the window height: 10.976 at zoom 1 and 21.952 at zoom 2. Each label box
  // is that size floored, so 10 or 21 pixels high.
  context->setFont(gSystemFont, p.h * 0.032, -1);
  for (const Label& l : kLabels) {
    CRect r(p.x(l.left), p.y(l.top), 0, 0);
    r.setWidth(p.x(l.width)).setHeight(std::floor(0.032 * p.h));
    // Only the "menu" label is grey; all the others are white.
    renderText(context, l.text, r, l.align, std::string(l.text) == "menu" ? kGreyCColor : kWhiteCColor);
  }
}

// The insets and the 4-pixel handle are whole pixels that do not scale with zoom. At value 0 the
// handle is centred on the inner left edge; at value 1 it is centred on the inner right edge.
void drawSlider(CDrawContext* c, const CRect& r, double value) {
  c->setLineWidth(1);
  c->setFrameColor(MatrixSliderBorders[0]);
  c->drawRect(r, kDrawStroked);
  CRect in(r);
  in.inset(2, 2);
  c->setFillColor(MatrixSliderFill);
  c->setFrameColor(MatrixSliderBorders[2]);
  c->drawRect(in, kDrawFilledAndStroked);
  CRect bar(in);
  bar.setWidth(in.getWidth() * value);
  c->setFillColor(LFOWaveFillColor);
  c->drawRect(bar, kDrawFilled);
  CRect handle(bar.right - 2, r.top + 2, bar.right + 2, r.bottom - 2);
  c->setFillColor(CColor(64, 72, 81, 178));
  c->drawRect(handle, kDrawFilled);
}

// Builds the preview back to front on one offscreen context: background bitmap, graph with grid
// and wave, graph selector, sliders, readouts, then the skinned controls last so they cover what
// lies under them. The PNG is written to path.
void drawWindow(SkinSet& skins, const Preview& p, const char* path) {
  CFrame* frame = new CFrame(CRect(0, 0, p.w, p.h));
  // Renders the skins for this frame's size. drawLabels is passed as the callback and draws on the
  // context it is handed, so the labels arrive with the rendered skins rather than being drawn on
  // c below.
  skins.renderAll(frame, [&](CDrawContext* bg) { drawLabels(bg, p); });
  COffscreenContext* c = COffscreenContext::create(frame, p.w, p.h);
  c->beginDraw();
  c->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  c->drawBitmap(skins.getBitmap(kSkinBackground), CRect(0, 0, p.w, p.h));
  // The graph area and its grid.
  CRect graph = p.rect(145, 30, 400, 244);
  c->setFillColor(LFOBGColor);
  c->drawRect(graph, kDrawFilled);
  c->setFrameColor(BgLinesDark_BASE);
  // Seven inner lines each way split the graph into 8 x 8 cells; at zoom 1 the 400-unit width
  // gives a line every 50 pixels.
  for (int i = 1; i < 8; ++i) {
    double gx = graph.left + graph.getWidth() * i / 8, gy = graph.top + graph.getHeight() * i / 8;
    c->drawLine(CPoint(gx, graph.top), CPoint(gx, graph.bottom));
    c->drawLine(CPoint(graph.left, gy), CPoint(graph.right, gy));
  }
  CGraphicsPath* wave = c->createGraphicsPath();
  for (int i = 0; i <= 200; ++i) {
    // One sine cycle around the middle whose amplitude shrinks linearly to 70% at the end. At t =
    // 0.25, v = 0.5 + 0.38 * 0.925 ≈ 0.85. The y value is flipped so that 1 is the top.
    double t = i / 200.0, v = 0.5 + 0.38 * std::sin(t * 2 * M_PI) * (1 - 0.3 * t);
    CPoint pt(graph.left + t * graph.getWidth(), graph.top + (1 - v) * graph.getHeight());
    if (i == 0)
      wave->beginSubpath(pt);
    else
      wave->addLine(pt);
  }
  c->setLineWidth(2);
  c->setFrameColor(LFOLineColor);
  c->drawGraphicsPath(wave, CDrawContext::kPathStroked);
  // Releases the path once it has been stroked.
  wave->forget();
  // The graph selector.
  CRect tabs = p.rect(143, 8, 228, 18);
  c->setFillColor(ScrollBGColor);
  c->drawRect(tabs, kDrawFilled);
  // Twelve equal tabs; at zoom 1 the 228-pixel strip gives 19 pixels each, and only the first is
  // highlighted as the current one.
  double segment = tabs.getWidth() / 12;
  CRect current(tabs.left, tabs.top, tabs.left + segment, tabs.bottom);
  c->setFillColor(BlueFaderLine);
  c->drawRect(current, kDrawFilled);
  c->setFont(gSystemFont, p.h * 0.032);
  for (int i = 0; i < 12; ++i) {
    CRect s(tabs.left + i * segment, tabs.top, tabs.left + (i + 1) * segment, tabs.bottom);
    c->setFrameColor(kBlackCColor);
    c->setLineWidth(1);
    c->drawRect(s, kDrawStroked);
    c->setFontColor(kWhiteCColor);
    c->drawString(std::to_string(i + 1).c_str(), s, kCenterText);
  }
  for (size_t i = 0; i < sizeof(kSliders) / sizeof(kSliders[0]); ++i)
    drawSlider(c, p.rect(kSliders[i][0], kSliders[i][1], 47, 13), kSliderValues[i]);
  for (const Readout& r : kReadouts) {
    CRect rr = p.rect(r.x, r.y, r.w, r.h);
    c->setFontColor(r.y > 320 ? CColor(160, 160, 160, 255) : kWhiteCColor);
    c->drawString(r.text, rr, r.align);
  }
  for (const Placed& placed : kPlaced) {
    CBitmap* b = skins.getBitmap(placed.skin);
    // Height of one frame of the strip. A 60-pixel bitmap with 3 images gives ih = 20, and image 2
    // is read from source y 40.
    double ih = b->getHeight() / kSkins[placed.skin].images;
    // The destination takes the bitmap's size unscaled, because the skins were already rendered at
    // this zoom.
    CRect r(p.x(placed.x), p.y(placed.y), p.x(placed.x) + b->getWidth(), p.y(placed.y) + ih);
    c->drawBitmap(b, r, CPoint(0, ih * placed.image));
  }
  c->endDraw();
  // A failed save is not reported; the tool still returns 0.
  c->getBitmap()->savePNG(path);
  // Both the context and the frame are released here because drawWindow created them.
  c->forget();
  frame->forget();
}

}  // namespace

// One SVG file at one pixel per unit.
int renderOne(const char* svgPath, const char* pngPath) {
  // Renders one SVG into a frame of the design size at scale 1. The result is 0 only if rendering
  // produced a context, its bitmap is more than one pixel wide, and the PNG was saved; otherwise
  // it is 1.
  CMoskSVG skin(svgPath);
  CFrame* frame = new CFrame(CRect(0, 0, kDesignWidth, kDesignHeight));
  COffscreenContext* context = RenderSVGToBitmap(&skin, frame, 1, 1);
  // Short-circuiting keeps the bitmap from being read when no context came back.
  bool ok = context && context->getBitmap()->getPixelWidth() > 1 && context->getBitmap()->savePNG(pngPath);
  if (context) context->forget();
  frame->forget();
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  // "--png" is accepted only with exactly two more arguments. Any other count that is not 3 prints
  // the usage text and exits with 2.
  if (argc == 4 && std::string(argv[1]) == "--png") return renderOne(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: skin_render <resources folder> <output folder>\n       skin_render --png <svg> <png>\n");
    return 2;
  }
  setResourceDirectory(argv[1]);
  std::string out = argv[2];
  // A trailing slash lets file names be appended directly. An empty folder stays empty, so the
  // files go to the current directory.
  if (!out.empty() && out.back() != '/') out += '/';
  SkinSet skins;
  // Each zoom renders the skins again into a frame of that zoom's pixel size before saving them.
  for (int zoom = 1; zoom <= 2; ++zoom) {
    Preview p(zoom);
    CFrame* frame = new CFrame(CRect(0, 0, p.w, p.h));
    skins.renderAll(frame);
    for (int i = 0; i < kSkinCount; ++i) {
      std::string name = kSkins[i].name;
      // Drops the name's last four characters and appends the zoom, so "knob.svg" at zoom 2
      // becomes "knob_2x.png".
      name = name.substr(0, name.size() - 4) + "_" + std::to_string(zoom) + "x.png";
      skins.getBitmap(static_cast<SkinId>(i))->savePNG((out + name).c_str());
    }
    // This frame is released before drawWindow, which creates its own frame and renders the skins
    // again with the labels.
    frame->forget();
    drawWindow(skins, p, (out + "window_" + std::to_string(zoom) + "x.png").c_str());
  }
  return 0;
}
