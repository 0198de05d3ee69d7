// Drawing primitives of the GUI kit, checked pixel by pixel on offscreen bitmaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gui/vstgui.h"
#include "tests/gui/TempDir.h"

using namespace VSTGUI;

namespace {

// An offscreen frame and a context of the given size; pixels are read from its bitmap.
struct Canvas {
  // The frame is made first because the offscreen context is created for it, and beginDraw is
  // called at once so a test can draw straight after construction.
  Canvas(CCoord w, CCoord h, double scale = 1.0) : frame(new CFrame(CRect(0, 0, w, h))) {
    context = COffscreenContext::create(frame, w, h, scale);
    context->beginDraw();
  }
  // The context is released before the frame it was made for; the destructor forgets both
  // pointers, so a copied Canvas would release the same two objects twice.
  ~Canvas() {
    context->forget();
    frame->forget();
  }
  // endDraw runs before each read so the bitmap holds everything drawn so far; the clipping, clear
  // and text tests go on drawing after a read, so drawing must still work after it.
  CColor px(int x, int y) {
    context->endDraw();
    return context->getBitmap()->getPixel(x, y);
  }
  // Writes the picture as a PNG into the test's own folder and reads it back.
  void saveAndReload(const char* name) {
    context->endDraw();
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    CBitmap* written = context->getBitmap();
    ASSERT_TRUE(written->savePNG((dir / name).c_str()));
    // ASSERT failures above return before this bitmap exists, and EXPECT failures do not return,
    // so the forget at the end always balances this new.
    CBitmap* back = new CBitmap(CResourceDescription((dir / name).c_str()));
    EXPECT_TRUE(back->isLoaded());
    EXPECT_EQ(back->getPixelWidth(), written->getPixelWidth());
    EXPECT_EQ(back->getPixelHeight(), written->getPixelHeight());
    // Only a grid of pixels is compared, every fifth column of every seventh row: on the 60x60
    // stroked-path canvas that is 12 columns by 9 rows, 108 pixels.
    for (int y = 0; y < back->getPixelHeight(); y += 7)
      for (int x = 0; x < back->getPixelWidth(); x += 5) EXPECT_EQ(back->getPixel(x, y), written->getPixel(x, y));
    back->forget();
  }
  CFrame* frame;
  COffscreenContext* context;
};

// Every channel, alpha included, may differ by up to tol. For example, (252, 1, 0, 255) is near
// (255, 0, 0, 255) with tol 4, because the largest difference is 3.
bool near(const CColor& a, const CColor& b, int tol = 2) {
  return std::abs(a.red - b.red) <= tol && std::abs(a.green - b.green) <= tol && std::abs(a.blue - b.blue) <= tol &&
         std::abs(a.alpha - b.alpha) <= tol;
}

// Fully transparent black, which these tests expect wherever nothing was drawn on a fresh canvas.
const CColor kNone(0, 0, 0, 0);

}  // namespace

// create gives null with no frame, and also when a side is below one point (0.5 wide or 0 high).
// At scale 2, a 10x20 context gets a bitmap of 20x40 pixels, while getWidth and getHeight still
// report 10x20.
TEST(OffscreenContext, NeedsAFrameAndAPixel) {
  CFrame* frame = new CFrame(CRect(0, 0, 10, 10));
  EXPECT_EQ(COffscreenContext::create(nullptr, 10, 10), nullptr);
  EXPECT_EQ(COffscreenContext::create(frame, 0.5, 10), nullptr);
  EXPECT_EQ(COffscreenContext::create(frame, 10, 0), nullptr);
  COffscreenContext* c = COffscreenContext::create(frame, 10, 20, 2.0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getBitmap()->getPixelWidth(), 20);
  EXPECT_EQ(c->getBitmap()->getPixelHeight(), 40);
  EXPECT_EQ(c->getBitmap()->getWidth(), 10);
  EXPECT_EQ(c->getBitmap()->getHeight(), 20);
  c->forget();
  frame->forget();
}

// CRect takes left, top, right, bottom, with right and bottom exclusive. This one fills columns 3
// to 12 and rows 4 to 8, which is 10 x 5 = 50 pixels, and every other pixel must stay kNone.
TEST(DrawContext, FilledRectangleCoversExactlyItsPixels) {
  Canvas c(20, 20);
  c.context->setFillColor(CColor(10, 200, 30, 255));
  c.context->drawRect(CRect(3, 4, 13, 9), kDrawFilled);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inside = x >= 3 && x < 13 && y >= 4 && y < 9;
      EXPECT_EQ(c.px(x, y), inside ? CColor(10, 200, 30, 255) : kNone) << x << "," << y;
    }
}

// In the default integral mode, a 1-wide stroke of (2,2)-(10,8) lies on columns 2 and 9 and on
// rows 2 and 7. These are the outermost pixels inside the rectangle, not pixels straddling its
// edges.
TEST(DrawContext, StrokedRectangleInIntegralModeLiesOnItsOuterPixels) {
  Canvas c(20, 20);
  c.context->setFrameColor(kWhiteCColor);
  c.context->setLineWidth(1);
  c.context->drawRect(CRect(2, 2, 10, 8), kDrawStroked);
  EXPECT_EQ(c.px(2, 2), kWhiteCColor);
  EXPECT_EQ(c.px(9, 7), kWhiteCColor);
  EXPECT_EQ(c.px(5, 2), kWhiteCColor);
  EXPECT_EQ(c.px(2, 5), kWhiteCColor);
  EXPECT_EQ(c.px(5, 5), kNone);   // inside stays empty
  EXPECT_EQ(c.px(10, 5), kNone);  // right edge is exclusive
  EXPECT_EQ(c.px(5, 8), kNone);   // bottom edge too
  EXPECT_EQ(c.px(1, 1), kNone);
}

TEST(DrawContext, TransparentColourLeavesTargetUnchanged) {
  Canvas c(8, 8);
  c.context->setFillColor(kRedCColor);
  c.context->drawRect(CRect(0, 0, 8, 8), kDrawFilled);
  // The fill has alpha 0, so blending it over the red must leave the red as it was; a plain copy
  // of the colour would not.
  c.context->setFillColor(CColor(255, 255, 255, 0));
  c.context->drawRect(CRect(0, 0, 8, 8), kDrawFilled);
  EXPECT_EQ(c.px(4, 4), kRedCColor);
}

TEST(DrawContext, LineInIntegralModeIsOnePixelWide) {
  Canvas c(10, 10);
  c.context->setFrameColor(kYellowCColor);
  // The line at y 5 from x 0 to 10 must ink row 5 in columns 0 to 9, and nothing in the rows above
  // or below.
  c.context->drawLine(CPoint(0, 5), CPoint(10, 5));
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(c.px(x, 5), kYellowCColor) << x;
    EXPECT_EQ(c.px(x, 4), kNone) << x;
    EXPECT_EQ(c.px(x, 6), kNone) << x;
  }
}

TEST(DrawContext, StrokedPathThroughATransformMovesPointsButNotLineWidth) {
  Canvas c(60, 60);
  CGraphicsPath* path = c.context->createGraphicsPath();
  // A horizontal line from (0, 0) to (10, 0), then scaled 4x in x, 30x in y and moved to (10, 20).
  path->beginSubpath(CPoint(0, 0));
  path->addLine(CPoint(10, 0));
  // Under scale(4, 30) followed by translate(10, 20), the points (0,0), (10,0) and (10,1) become
  // (10,20), (50,20) and (50,50).
  path->addLine(CPoint(10, 1));
  CGraphicsTransform t = CGraphicsTransform().scale(4, 30).translate(10, 20);
  // With aliasing and non-integral coordinates, a 2-wide stroke centred on y 20 spans 19 to 21, so
  // it covers exactly rows 19 and 20, each pixel either fully blue or empty.
  c.context->setDrawMode(CDrawMode(kAliasing | kNonIntegralMode));
  // The width stays 2 pixels even though y is scaled 30 times, so the vertical part is 2 columns
  // wide, not 60.
  c.context->setLineWidth(2);
  c.context->setFrameColor(kBlueCColor);
  c.context->drawGraphicsPath(path, CDrawContext::kPathStroked, &t);
  path->forget();
  // The horizontal part runs at y = 20 from x = 10 to 50, 2 pixels thick (rows 19 and 20).
  for (int x = 12; x < 48; x += 5) {
    EXPECT_EQ(c.px(x, 19), kBlueCColor) << x;
    EXPECT_EQ(c.px(x, 20), kBlueCColor) << x;
    EXPECT_EQ(c.px(x, 18), kNone) << x;
    EXPECT_EQ(c.px(x, 21), kNone) << x;
  }
  // The vertical part at x = 50 runs down to y = 50, still 2 pixels thick.
  EXPECT_EQ(c.px(49, 40), kBlueCColor);
  EXPECT_EQ(c.px(50, 40), kBlueCColor);
  EXPECT_EQ(c.px(47, 40), kNone);
  EXPECT_EQ(c.px(52, 40), kNone);
  // Row 53 lies beyond the path's end at y 50, so it must stay empty.
  EXPECT_EQ(c.px(49, 53), kNone);
  c.saveAndReload("stroked_path.png");
}

TEST(DrawContext, FilledPathAndSingularTransform) {
  Canvas c(20, 20);
  CGraphicsPath* path = c.context->createGraphicsPath();
  path->addRect(CRect(0, 0, 1, 1));
  c.context->setFillColor(kGreenCColor);
  // The test expects a transform with its first four values zero to draw nothing and to leave the
  // context fit for the next draw.
  CGraphicsTransform singular(0, 0, 0, 0, 5, 5);
  c.context->drawGraphicsPath(path, CDrawContext::kPathFilled, &singular);  // draws nothing
  // The unit square scaled by (10, 5) and moved by (2, 3) covers columns 2 to 11 and rows 3 to 7.
  // That is why (11,7) is green while (12,7) and (5,8) are empty.
  CGraphicsTransform t = CGraphicsTransform().scale(10, 5).translate(2, 3);
  c.context->drawGraphicsPath(path, CDrawContext::kPathFilled, &t);
  path->forget();
  EXPECT_EQ(c.px(2, 3), kGreenCColor);
  EXPECT_EQ(c.px(11, 7), kGreenCColor);
  EXPECT_EQ(c.px(12, 7), kNone);
  EXPECT_EQ(c.px(5, 8), kNone);
  EXPECT_EQ(c.px(5, 5 + 0), kGreenCColor);
}

TEST(DrawContext, LinearGradientEndsTakeTheStopColours) {
  Canvas c(100, 10);
  CGraphicsPath* path = c.context->createGraphicsPath();
  path->addRect(CRect(0, 0, 100, 10));
  // Two stops, red at 0 and blue at 1, spread over x 0 to 100. The end pixels may differ from the
  // stops by 4 per channel, and pixel 50 should sit near half of each, about 127.
  CGradient* g = CGradient::create(0, 1, CColor(255, 0, 0, 255), CColor(0, 0, 255, 255));
  c.context->fillLinearGradient(path, *g, CPoint(0, 0), CPoint(100, 0));
  g->forget();
  path->forget();
  EXPECT_TRUE(near(c.px(0, 5), CColor(255, 0, 0, 255), 4)) << (int)c.px(0, 5).red;
  EXPECT_TRUE(near(c.px(99, 5), CColor(0, 0, 255, 255), 4)) << (int)c.px(99, 5).blue;
  CColor mid = c.px(50, 5);
  EXPECT_NEAR(mid.red, 127, 4);
  EXPECT_NEAR(mid.blue, 127, 4);
  // Monotone from one end to the other.
  for (int x = 1; x < 100; ++x) EXPECT_LE(c.px(x, 5).red, c.px(x - 1, 5).red);
}

TEST(DrawContext, VerticalGradientWithTranslucentStops) {
  Canvas c(10, 50);
  CGraphicsPath* path = c.context->createGraphicsPath();
  path->addRect(CRect(0, 0, 10, 50));
  // Both stops have alpha 77. The expected end colours are within 6 of the stops rather than equal
  // to them, and alpha is checked as well.
  CGradient* g = CGradient::create(0, 1, CColor(0, 45, 76, 77), CColor(0, 162, 255, 77));
  // From the bottom (stop 0) to the top (stop 1).
  c.context->fillLinearGradient(path, *g, CPoint(5, 50), CPoint(5, 0));
  g->forget();
  path->forget();
  EXPECT_TRUE(near(c.px(5, 49), CColor(0, 47, 80, 77), 6));
  EXPECT_TRUE(near(c.px(5, 0), CColor(0, 160, 252, 77), 6));
}

TEST(DrawContext, ClippingLimitsDrawingAndStateRestoreBringsItBack) {
  Canvas c(20, 20);
  // The state is saved before the clip, so the restore below brings back the full 20x20 clip that
  // getClipRect then reports.
  c.context->saveGlobalState();
  c.context->setClipRect(CRect(5, 5, 10, 10));
  c.context->setFillColor(kWhiteCColor);
  // Under the clip, this full-canvas fill inks only columns and rows 5 to 9.
  c.context->drawRect(CRect(0, 0, 20, 20), kDrawFilled);
  CRect clip;
  c.context->getClipRect(clip);
  EXPECT_EQ(clip, CRect(5, 5, 10, 10));
  c.context->restoreGlobalState();
  c.context->getClipRect(clip);
  EXPECT_EQ(clip, CRect(0, 0, 20, 20));
  EXPECT_EQ(c.px(5, 5), kWhiteCColor);
  EXPECT_EQ(c.px(9, 9), kWhiteCColor);
  EXPECT_EQ(c.px(4, 5), kNone);
  EXPECT_EQ(c.px(10, 9), kNone);
  EXPECT_EQ(c.px(0, 0), kNone);
  // After the restore the whole surface can be drawn again.
  c.context->setFillColor(kRedCColor);
  c.context->drawRect(CRect(0, 0, 1, 1), kDrawFilled);
  EXPECT_EQ(c.px(0, 0), kRedCColor);
}

TEST(DrawContext, ClipRectFollowsTheCurrentTransform) {
  Canvas c(30, 30);
  // t lives until the end of the test, so every call below uses the translation by (10, 10).
  CDrawContext::Transform t(*c.context, CGraphicsTransform().translate(10, 10));
  // The clip is set and reported in the translated coordinates, while on the bitmap it covers
  // columns and rows 10 to 14.
  c.context->setClipRect(CRect(0, 0, 5, 5));  // (10,10)-(15,15) on the surface
  CRect clip;
  c.context->getClipRect(clip);
  EXPECT_EQ(clip, CRect(0, 0, 5, 5));
  c.context->setFillColor(kWhiteCColor);
  // After the translation, this rectangle covers the whole canvas from (0,0) to (30,30), so only
  // the clip limits the fill.
  c.context->drawRect(CRect(-10, -10, 20, 20), kDrawFilled);
  EXPECT_EQ(c.px(10, 10), kWhiteCColor);
  EXPECT_EQ(c.px(14, 14), kWhiteCColor);
  EXPECT_EQ(c.px(15, 14), kNone);
  EXPECT_EQ(c.px(9, 10), kNone);
}

namespace {
// Any alpha above 0 counts as ink. The bounds are cut to int, right and bottom are exclusive, and
// each px call ends drawing first.
int countInked(Canvas& c, const CRect& r) {
  int n = 0;
  for (int y = (int)r.top; y < (int)r.bottom; ++y)
    for (int x = (int)r.left; x < (int)r.right; ++x)
      if (c.px(x, y).alpha > 0) ++n;
  return n;
}
}  // namespace

TEST(DrawContext, TextIsDrawnInsideItsRectangleWithAlignment) {
  Canvas c(120, 30);
  c.context->setFont(kSystemFont, 14);
  c.context->setFontColor(kWhiteCColor);
  c.context->drawString("Wave", CRect(0, 0, 120, 30), kLeftText);
  // Left-aligned "Wave" at size 14 must ink more than 20 pixels in the left half and none in the
  // right half.
  int left = countInked(c, CRect(0, 0, 60, 30)), right = countInked(c, CRect(60, 0, 120, 30));
  EXPECT_GT(left, 20);
  EXPECT_EQ(right, 0);
  // Vertically centred: ink in the middle rows, none at the very top and bottom.
  EXPECT_EQ(countInked(c, CRect(0, 0, 120, 3)), 0);
  EXPECT_EQ(countInked(c, CRect(0, 27, 120, 30)), 0);
  c.saveAndReload("text_left.png");

  // A second canvas keeps the left-aligned ink out of the counts. No font colour is set here, yet
  // ink is expected, because countInked looks only at alpha.
  Canvas r(120, 30);
  r.context->setFont(kSystemFont, 14);
  r.context->drawString("Wave", CRect(0, 0, 120, 30), kRightText);
  EXPECT_EQ(countInked(r, CRect(0, 0, 60, 30)), 0);
  EXPECT_GT(countInked(r, CRect(60, 0, 120, 30)), 20);
  EXPECT_GT(r.context->getStringWidth("Wave"), 20);
}

TEST(DrawContext, NoTextForEmptyStringsAndInvalidUtf8DoesNotBreakTheContext) {
  Canvas c(60, 20);
  c.context->setFont(kSystemFont, 12);
  // Both the empty string and the null pointer must leave the canvas without ink.
  c.context->drawString("", CRect(0, 0, 60, 20));
  c.context->drawString(nullptr, CRect(0, 0, 60, 20));
  EXPECT_EQ(countInked(c, CRect(0, 0, 60, 20)), 0);
  // Terminated by the final 0; the two middle bytes are not valid UTF-8.
  const char bad[] = {'A', (char)0xE9, (char)0xFF, 'b', 0};  // Latin-1 bytes, not UTF-8
  c.context->drawString(bad, CRect(0, 0, 60, 20), kLeftText);
  // Even the invalid string must ink more than 10 pixels, and afterwards a fill in the far corner
  // must still work.
  EXPECT_GT(countInked(c, CRect(0, 0, 60, 20)), 10);
  c.context->setFillColor(kRedCColor);
  c.context->drawRect(CRect(59, 19, 60, 20), kDrawFilled);
  EXPECT_EQ(c.px(59, 19), kRedCColor);
}

TEST(DrawContext, BadDashesAndWidthsDrawSolidInsteadOfBreaking) {
  Canvas c(20, 10);
  CCoord zeros[] = {0, 0};
  // Two dash lengths, both zero, together with the negative width below. The test expects a solid
  // white line, checked at every third column.
  c.context->setLineStyle(CLineStyle(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2, zeros));
  c.context->setLineWidth(-3);  // ignored
  c.context->setFrameColor(kWhiteCColor);
  c.context->drawLine(CPoint(0, 5), CPoint(20, 5));
  for (int x = 0; x < 20; x += 3) EXPECT_EQ(c.px(x, 5), kWhiteCColor) << x;
}

TEST(DrawContext, DashedLine) {
  Canvas c(20, 4);
  CCoord dashes[] = {2, 2};
  // Two on, two off from x 0, so columns 0 and 1 are white, 2 and 3 are empty, and 4 is white
  // again.
  c.context->setLineStyle(CLineStyle(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2, dashes));
  c.context->setFrameColor(kWhiteCColor);
  c.context->drawLine(CPoint(0, 1), CPoint(20, 1));
  EXPECT_EQ(c.px(0, 1), kWhiteCColor);
  EXPECT_EQ(c.px(1, 1), kWhiteCColor);
  EXPECT_EQ(c.px(2, 1), kNone);
  EXPECT_EQ(c.px(3, 1), kNone);
  EXPECT_EQ(c.px(4, 1), kWhiteCColor);
}

TEST(DrawContext, EllipseFilledAndAntialiasedEdge) {
  Canvas c(21, 21);
  c.context->setDrawMode(CDrawMode(kAntiAliasing | kNonIntegralMode));
  c.context->setFillColor(kWhiteCColor);
  // The antialiased 21x21 ellipse must be full white at its centre and empty in the corners. Its
  // topmost pixel (10,0) is only partly covered, so only some alpha is required there.
  c.context->drawEllipse(CRect(0, 0, 21, 21), kDrawFilled);
  EXPECT_EQ(c.px(10, 10), kWhiteCColor);
  EXPECT_EQ(c.px(0, 0), kNone);
  EXPECT_EQ(c.px(20, 20), kNone);
  EXPECT_EQ(c.px(10, 0).alpha > 0, true);
}

TEST(DrawContext, BitmapWithOffsetAndScale) {
  CFrame* frame = new CFrame(CRect(0, 0, 10, 10));
  // A bitmap of two stacked 4x4 images (red above, blue below) drawn at scale 2.
  COffscreenContext* src = COffscreenContext::create(frame, 4, 8, 2.0);
  src->setFillColor(kRedCColor);
  src->drawRect(CRect(0, 0, 4, 4), kDrawFilled);
  src->setFillColor(kBlueCColor);
  src->drawRect(CRect(0, 4, 4, 8), kDrawFilled);
  src->endDraw();
  CBitmap* bmp = src->getBitmap();
  // remember keeps the bitmap alive after its context is released on the next line, and the forget
  // near the end balances it.
  bmp->remember();
  src->forget();
  EXPECT_EQ(bmp->getWidth(), 4);
  EXPECT_EQ(bmp->getHeight(), 8);

  Canvas c(10, 10);
  // Offset (0,4) selects the lower, blue image, and the source scale of 2 maps its 8x8 pixels onto
  // the 4x4 rectangle covering columns and rows 2 to 5.
  c.context->drawBitmap(bmp, CRect(2, 2, 6, 6), CPoint(0, 4));
  EXPECT_EQ(c.px(2, 2), kBlueCColor);
  EXPECT_EQ(c.px(5, 5), kBlueCColor);
  EXPECT_EQ(c.px(6, 6), kNone);
  EXPECT_EQ(c.px(1, 2), kNone);
  // Drawn at alpha 0.5, the red half reads back with red at full 255 and alpha near 128.
  c.context->drawBitmap(bmp, CRect(6, 0, 10, 4), CPoint(0, 0), 0.5f);
  CColor half = c.px(7, 1);
  EXPECT_EQ(half.red, 255);
  EXPECT_NEAR(half.alpha, 128, 2);
  bmp->forget();
  frame->forget();
}

TEST(DrawContext, GlobalAlphaAndClearRect) {
  Canvas c(10, 10);
  // Global alpha 0.5 makes the white fill's alpha about 255 x 0.5, which is near 128. clearRect
  // then empties the left five columns.
  c.context->setGlobalAlpha(0.5f);
  c.context->setFillColor(kWhiteCColor);
  c.context->drawRect(CRect(0, 0, 10, 10), kDrawFilled);
  EXPECT_NEAR(c.px(3, 3).alpha, 128, 2);
  c.context->clearRect(CRect(0, 0, 5, 10));
  EXPECT_EQ(c.px(3, 3), kNone);
  EXPECT_NEAR(c.px(7, 3).alpha, 128, 2);
}

TEST(Bitmap, LoadsAPngResourceByNumberAndByName) {
  TempDir folder;
  ASSERT_TRUE(folder.ok());
  const std::string& dir = folder.str();
  {
    Canvas c(6, 9);
    c.context->setFillColor(CColor(1, 2, 3, 255));
    c.context->drawRect(CRect(0, 0, 6, 9), kDrawFilled);
    c.context->endDraw();
    // str() is joined by plain concatenation, so it must end in a separator for the file to land
    // inside the folder.
    ASSERT_TRUE(c.context->getBitmap()->savePNG((dir + "bmp00128.png").c_str()));
  }
  // The previous resource directory is kept here and set again at the end, so later tests see it
  // unchanged.
  std::string previous = getResourceDirectory();
  setResourceDirectory(dir.c_str());
  // The PNG is found by its number, 128, and by its name, while 129 has no file and is not loaded.
  CBitmap* byNumber = new CBitmap(CResourceDescription(128));
  CBitmap* byName = new CBitmap(CResourceDescription("bmp00128.png"));
  CBitmap* missing = new CBitmap(CResourceDescription(129));
  EXPECT_TRUE(byNumber->isLoaded());
  EXPECT_TRUE(byName->isLoaded());
  EXPECT_FALSE(missing->isLoaded());
  EXPECT_EQ(byNumber->getWidth(), 6);
  EXPECT_EQ(byNumber->getHeight(), 9);
  EXPECT_EQ(byNumber->getPixel(3, 3), CColor(1, 2, 3, 255));
  char path[16];
  // With only 16 bytes for the result, the full path cannot fit, and findResourceFile returns
  // false.
  EXPECT_FALSE(findResourceFile(CResourceDescription(128), "bmp", "png", path, sizeof(path)));  // too long
  byNumber->forget();
  byName->forget();
  missing->forget();
  setResourceDirectory(previous.c_str());
}
