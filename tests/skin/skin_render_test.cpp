// Skin files and their rendering: resource lookup, bitmap sizes at every zoom, colours and
// opacity, stroke widths, and the 1 x 1 bitmap for a skin that cannot be drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TempFolder.h"
#include "editor/SkinRender.h"
#include "platform/gui/vstgui.h"

using namespace VSTGUI;
using vortrel::RenderSVGToBitmap;

namespace {

// Points the kit's resource lookup at a temporary folder for one test.
class SkinFiles : public ::testing::Test {
 protected:
  // A folder that could not be made stops the test here. The earlier resource directory is saved
  // so TearDown can restore it for later tests.
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    previous = getResourceDirectory();
    setResourceDirectory(folder.path().c_str());
  }
  void TearDown() override { setResourceDirectory(previous.c_str()); }

  // Renders a skin file from the folder in a frame of the given size.
  CBitmap* render(const std::string& name, double scale, double frameWidth, double frameHeight) {
    CMoskSVG skin(name.c_str());
    CFrame* frame = new CFrame(CRect(0, 0, frameWidth, frameHeight));
    // The frame only supplies the zoom and is released right after rendering. The bitmap is
    // retained before its context is released so that it outlives the context, and the caller must
    // forget it.
    COffscreenContext* context = RenderSVGToBitmap(&skin, frame, scale, scale);
    frame->forget();
    if (!context) return nullptr;
    CBitmap* bitmap = context->getBitmap();
    bitmap->remember();
    context->forget();
    return bitmap;
  }

  TempFolder folder;
  std::string previous;
};

std::string svgOf(int width, int height, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\">" + body + "</svg>";
}

// Rows of the column x whose alpha is at least 128.
int opaqueRows(CBitmap* bitmap, int x) {
  int rows = 0;
  for (int y = 0; y < bitmap->getPixelHeight(); ++y) rows += bitmap->getPixel(x, y).alpha >= 128;
  return rows;
}

}  // namespace

TEST(SkinColour, OpacityScalesTheColoursAlpha) {
  struct Case {
    unsigned color;
    float opacity;
    CColor expected;
  };
  const Case cases[] = {
      {0x80FF0000u, 0.5f, CColor(0, 0, 255, 64)},  // alpha 128, blue 255
      {0xFF102030u, 1.f, CColor(0x30, 0x20, 0x10, 255)}, {0xFF102030u, 0.f, CColor(0x30, 0x20, 0x10, 0)},
      {0xFFFFFFFFu, 7.f, CColor(255, 255, 255, 255)},  // opacity clamped
      {0xFFFFFFFFu, -1.f, CColor(255, 255, 255, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(vortrel::NSVGCOLOR_TO_CCOLOR(c.color, c.opacity), c.expected) << c.opacity;
}

// Resource number 7 finds svg00007.svg in the resource folder. Number 8 finds nothing because only
// the file without the .svg ending exists.
TEST_F(SkinFiles, ResourceNumberNamesAnSvgResource) {
  folder.write("svg00007.svg", svgOf(10, 10, "<rect width='10' height='10'/>"));
  folder.write("svg00008", svgOf(10, 10, "<rect width='10' height='10'/>"));
  CMoskSVG seven(7), eight(8);
  IPlatformSVG* data = seven.getPlatformSVG();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getSize(), svgOf(10, 10, "<rect width='10' height='10'/>").size());
  data->forget();
  EXPECT_EQ(eight.getPlatformSVG(), nullptr);  // the type "svg" is part of the name
}

// An absolute name bypasses the resource folder, which holds a different file of the same name. A
// missing file, and a 5000-character name whether absolute or relative, both give no data.
TEST_F(SkinFiles, AbsoluteNameReadsThatPathOnly) {
  TempFolder elsewhere;
  std::string path = elsewhere.write("skin.svg", svgOf(4, 4, "<rect width='4' height='4'/>"));
  folder.write("skin.svg", "not this one");
  CMoskSVG absolute(path.c_str());
  IPlatformSVG* data = absolute.getPlatformSVG();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data->getPointer(), data->getSize()), svgOf(4, 4, "<rect width='4' height='4'/>"));
  data->forget();
  CMoskSVG missing((elsewhere.path() + "none.svg").c_str());
  EXPECT_EQ(missing.getPlatformSVG(), nullptr);
  std::string longName(5000, 'a');
  CMoskSVG tooLong(("/" + longName).c_str());
  EXPECT_EQ(tooLong.getPlatformSVG(), nullptr);
  CMoskSVG relativeTooLong(longName.c_str());
  EXPECT_EQ(relativeTooLong.getPlatformSVG(), nullptr);
}

// The file is deleted after the skin is constructed but before rendering, yet it still renders 20
// pixels wide, so the contents are read when the skin object is made.
TEST_F(SkinFiles, FileIsReadOnceWhenLoaded) {
  folder.write("once.svg", svgOf(20, 10, "<rect width='20' height='10'/>"));
  CMoskSVG skin("once.svg");
  std::remove(folder.file("once.svg").c_str());
  CFrame* frame = new CFrame(CRect(0, 0, 708, 343));
  COffscreenContext* context = RenderSVGToBitmap(&skin, frame, 1, 1);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->getBitmap()->getPixelWidth(), 20);
  context->forget();
  frame->forget();
}

// Width scales by frameWidth / 708 and height by frameHeight / 343, each multiplied by the scale
// and rounded. For the 40-unit button at 0.5 in a 577 × 284 frame, width is 40 × 0.5 × 577/708 ≈
// 16.3, giving 16. Height is 40 × 0.5 × 284/343 ≈ 16.6, giving 17.
TEST_F(SkinFiles, BitmapSizeFollowsScaleAndWindow) {
  folder.write("background.svg", svgOf(708, 343, "<rect width='708' height='343' fill='#202020'/>"));
  folder.write("button.svg", svgOf(40, 40, "<circle cx='20' cy='20' r='20'/>"));
  struct Case {
    const char* name;
    double scale, frameWidth, frameHeight;
    int width, height;
  };
  const Case cases[] = {
      {"background.svg", 1, 708, 343, 708, 343}, {"background.svg", 1, 1416, 686, 1416, 686},
      {"button.svg", 0.5, 1416, 686, 40, 40},    {"button.svg", 0.5, 708, 343, 20, 20},
      {"button.svg", 0.5, 1062, 514.5, 30, 30},  {"button.svg", 0.5, 577, 284, 16, 17},  // rounded half up
      {"background.svg", 1, 576, 284, 576, 284},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.frameWidth));
    CBitmap* bitmap = render(c.name, c.scale, c.frameWidth, c.frameHeight);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getPixelWidth(), c.width);
    EXPECT_EQ(bitmap->getPixelHeight(), c.height);
    // The bitmap is sized in device pixels, so its own scale factor stays 1 whatever the zoom.
    EXPECT_EQ(bitmap->getScaleFactor(), 1.0);
    bitmap->forget();
  }
}

// The blue square's alpha is about 255 × 0.502 × 0.5 ≈ 64. The orange square opaquely covers x
// 5..10, y 0..5, and the gradient square covers x 0..5, y 5..10.
TEST_F(SkinFiles, OpacityAndColourReachThePixels) {
  folder.write("alpha.svg", svgOf(10, 10,
                                  "<rect width='10' height='10' fill='#0000ff' fill-opacity='0.502' opacity='0.5'/>"
                                  "<rect x='5' width='5' height='5' fill='#ff8000'/>"
                                  "<rect y='5' width='5' height='5' fill='url(#g)'/>"));
  CBitmap* bitmap = render("alpha.svg", 1, 708, 343);
  ASSERT_NE(bitmap, nullptr);
  // Pixel (2, 2) is covered only by the blue square.
  CColor blue = bitmap->getPixel(2, 7 - 5);
  EXPECT_EQ(blue.blue, 255);
  EXPECT_NEAR(blue.alpha, 64, 1);
  EXPECT_EQ(bitmap->getPixel(7, 2), CColor(255, 128, 0, 255));
  // The gradient draws nothing: only the half-transparent blue below it.
  EXPECT_NEAR(bitmap->getPixel(2, 7).alpha, 64, 1);
  bitmap->forget();
}

// The line is drawn at scale 1 into frames of growing zoom. The bitmap widens with the zoom, yet
// the 2-unit stroke covers exactly 2 rows of the middle column each time.
TEST_F(SkinFiles, StrokeKeepsItsPixelWidthAtEveryZoom) {
  folder.write("line.svg", svgOf(100, 40, "<path d='M 10 20 H 90' stroke='white' stroke-width='2' fill='none'/>"));
  for (double zoom : {1.0, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(zoom);
    CBitmap* bitmap = render("line.svg", 1, 708 * zoom, 343 * zoom);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getPixelWidth(), static_cast<int>(100 * zoom + 0.5));
    EXPECT_EQ(opaqueRows(bitmap, bitmap->getPixelWidth() / 2), 2);
    bitmap->forget();
  }
}

// Each of these skins gives a 1 × 1 fully transparent bitmap instead of no bitmap: missing, empty,
// defs-only, malformed, 1 × 1 (a quarter pixel at scale 0.25), and a million units wide.
TEST_F(SkinFiles, UndrawableSkinGivesOneTransparentPixel) {
  folder.write("empty.svg", svgOf(10, 10, ""));
  folder.write("defs.svg", svgOf(10, 10, "<defs><rect width='10' height='10'/></defs>"));
  folder.write("broken.svg", "<svg><rect");
  folder.write("tiny.svg", svgOf(1, 1, "<rect width='1' height='1'/>"));
  folder.write("huge.svg", svgOf(1000000, 10, "<rect width='1000000' height='10'/>"));
  for (const char* name : {"missing.svg", "empty.svg", "defs.svg", "broken.svg", "tiny.svg", "huge.svg"}) {
    SCOPED_TRACE(name);
    CBitmap* bitmap = render(name, 0.25, 708, 343);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getPixelWidth(), 1);
    EXPECT_EQ(bitmap->getPixelHeight(), 1);
    EXPECT_EQ(bitmap->getPixel(0, 0).alpha, 0);
    bitmap->forget();
  }
  CFrame* frame = new CFrame(CRect(0, 0, 708, 343));
  // A null skin still gets a context when a frame is given. With no frame as well, the result is
  // null.
  COffscreenContext* none = RenderSVGToBitmap(nullptr, frame, 1, 1);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getBitmap()->getPixelWidth(), 1);
  none->forget();
  frame->forget();
  EXPECT_EQ(RenderSVGToBitmap(nullptr, nullptr, 1, 1), nullptr);
}

// Eight M's at size 20 are wider than the 40 × 20 rectangle. Checking that every drawn pixel lies
// inside it shows that both the text and its shadow are clipped.
TEST(SkinLabel, ShadowedTextStaysInsideItsRectangle) {
  CFrame* frame = new CFrame(CRect(0, 0, 120, 40));
  COffscreenContext* context = COffscreenContext::create(frame, 120, 40);
  context->setFont(kSystemFont, 20);
  const CRect rect(10, 10, 50, 30);
  vortrel::renderText(context, "MMMMMMMM", rect, kLeftText, kWhiteCColor);
  context->endDraw();
  CBitmap* bitmap = context->getBitmap();
  int white = 0, shadow = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      CColor c = bitmap->getPixel(x, y);
      if (c.alpha == 0) continue;
      EXPECT_TRUE(rect.pointInside(CPoint(x + 0.5, y + 0.5))) << x << "," << y;
      // Opaque near-white pixels are counted as text and opaque near-black pixels as shadow, and
      // both must be present.
      if (c.alpha == 255 && c.red > 240) ++white;
      if (c.alpha == 255 && c.red < 15) ++shadow;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(shadow, 5);
  // The context's own state is as before.
  EXPECT_EQ(context->getFontColor(), kWhiteCColor);
  // After drawing, the context's font colour and clip rectangle must be as they were before.
  CRect clip;
  EXPECT_EQ(context->getClipRect(clip), CRect(0, 0, 120, 40));
  context->forget();
  frame->forget();
}
