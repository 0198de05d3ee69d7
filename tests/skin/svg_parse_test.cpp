// The SVG parse layer against documents whose shapes have a known geometric answer.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "platform/svg/SvgImage.h"

using namespace vortrel::svg;

namespace {

// Lets unique_ptr free an Image through nsvgDelete.
struct ImageDeleter {
  void operator()(Image* image) const { nsvgDelete(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// Parses exactly text.size() bytes, in px at 72 dpi. A null result becomes an empty pointer that
// ASSERT_TRUE catches.
ImagePtr parse(const std::string& text) { return ImagePtr(nsvgParse(text.data(), text.size(), "px", 72)); }

// Wraps the body in an svg root sized 100 × 100 unless another size-attribute string is given.
ImagePtr parseBody(const std::string& body, const std::string& size = R"(width="100" height="100")") {
  return parse("<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>");
}

struct Pt {
  double x, y;
};

// The cubic segment starting at point index i, evaluated at t.
Pt bezierAt(const Path& p, int i, double t) {
  // pts interleaves x and y, so point j is pts[2j], pts[2j+1]. Segments share their end points, so
  // the segment starting at i uses points i to i+3.
  auto x = [&](int k) { return static_cast<double>(p.pts[2 * (i + k)]); };
  auto y = [&](int k) { return static_cast<double>(p.pts[2 * (i + k) + 1]); };
  // These are the cubic Bernstein weights. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * x(0) + b * x(1) + c * x(2) + d * x(3), a * y(0) + b * y(1) + c * y(2) + d * y(3)};
}

// Largest distance from (cx, cy) minus r over many points of every segment.
double worstRadiusError(const Path& p, double cx, double cy, double r) {
  double worst = 0;
  // A segment starts at every third point, and each segment is sampled at 17 evenly spaced values
  // of t.
  for (int i = 0; i + 3 < p.pointCount(); i += 3)
    for (int k = 0; k <= 16; ++k) {
      Pt q = bezierAt(p, i, k / 16.0);
      worst = std::max(worst, std::fabs(std::hypot(q.x - cx, q.y - cy) - r));
    }
  return worst;
}

// Every segment of a straight outline has its control points on the segment.
void expectStraightSegments(const Path& p) {
  for (int i = 0; i + 3 < p.pointCount(); i += 3)
    for (int k = 1; k < 8; ++k) {
      Pt q = bezierAt(p, i, k / 8.0), a = bezierAt(p, i, 0), b = bezierAt(p, i, 1);
      // This is the cross product of the chord and the sampled point. Zero means the sample lies
      // on the line through the segment's ends.
      double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
      EXPECT_NEAR(cross, 0, 1e-3) << "segment " << i / 3;
    }
}

// b holds min x, min y, max x and max y in that order.
void expectBounds(const float* b, double x0, double y0, double x1, double y1, double tol = 1e-4) {
  EXPECT_NEAR(b[0], x0, tol);
  EXPECT_NEAR(b[1], y0, tol);
  EXPECT_NEAR(b[2], x1, tol);
  EXPECT_NEAR(b[3], y1, tol);
}

}  // namespace

TEST(SvgParse, RectangleIsOneClosedPathThroughItsFourCorners) {
  ImagePtr image =
      parseBody(R"(<rect x="10" y="20" width="30" height="40" fill="#ff0000"/>)", R"(width="100" height="50")");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 100);
  EXPECT_EQ(image->height, 50);
  ASSERT_EQ(image->shapes.size(), 1u);
  const Shape& s = image->shapes[0];
  EXPECT_EQ(s.fill.type, PaintType::kColor);
  // Colours pack alpha in the top byte and red in the lowest, so #ff0000 becomes 0xFF0000FF.
  EXPECT_EQ(s.fill.color, 0xFF0000FFu);
  EXPECT_EQ(s.stroke.type, PaintType::kNone);
  EXPECT_EQ(s.strokeWidth, 1);
  EXPECT_EQ(s.opacity, 1);
  ASSERT_EQ(s.paths.size(), 1u);
  const Path& p = s.paths[0];
  EXPECT_TRUE(p.closed);
  ASSERT_EQ(p.pointCount(), 13);  // start + four segments
  expectStraightSegments(p);
  int corners = 0;
  for (int i = 0; i < p.pointCount(); i += 3) {
    double x = p.pts[2 * i], y = p.pts[2 * i + 1];
    // Every third point is a segment end and must be one of the corners of 10..40 × 20..60.
    EXPECT_TRUE((x == 10 || x == 40) && (y == 20 || y == 60)) << x << "," << y;
    ++corners;
  }
  EXPECT_EQ(corners, 5);  // the last point closes on the first
  EXPECT_EQ(p.pts[0], p.pts[24]);
  EXPECT_EQ(p.pts[1], p.pts[25]);
  expectBounds(s.bounds, 10, 20, 40, 60);
}

TEST(SvgParse, CircleAndEllipseLieOnTheirCurves) {
  ImagePtr image = parseBody(R"(<circle cx="50" cy="40" r="30"/><ellipse cx="50" cy="50" rx="40" ry="10"/>)");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->shapes.size(), 2u);
  const Path& c = image->shapes[0].paths.at(0);
  EXPECT_TRUE(c.closed);
  EXPECT_LT(worstRadiusError(c, 50, 40, 30), 0.03);  // a quarter-circle cubic is off by 0.027 % of r
  expectBounds(image->shapes[0].bounds, 20, 10, 80, 70, 0.05);
  // The ellipse scaled back to a unit circle.
  const Path& e = image->shapes[1].paths.at(0);
  // Each segment end, offset from the centre and divided by the radii 40 and 10, must lie on the
  // unit circle.
  for (int i = 0; i < e.pointCount(); i += 3) {
    double x = (e.pts[2 * i] - 50) / 40, y = (e.pts[2 * i + 1] - 50) / 10;
    EXPECT_NEAR(x * x + y * y, 1, 1e-4);
  }
}

TEST(SvgParse, GroupTransformsComposeAndScaleTheStroke) {
  ImagePtr image = parseBody(R"svg(
    <g transform="translate(10,20)">
      <g transform="scale(2)">
        <rect x="1" y="2" width="3" height="4" fill="none" stroke="blue" stroke-width="1.5"/>
      </g>
      <rect transform="rotate(90)" x="0" y="0" width="5" height="1"/>
    </g>)svg");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->shapes.size(), 2u);
  const Shape& scaled = image->shapes[0];
  // The rect 1..4 × 2..6 doubles to 2..8 × 4..12 and then shifts by (10, 20). The bounds leave out
  // the stroke, whose 1.5 width is doubled to 3.
  expectBounds(scaled.bounds, 12, 24, 18, 32);
  EXPECT_FLOAT_EQ(scaled.strokeWidth, 3);
  EXPECT_EQ(scaled.fill.type, PaintType::kNone);
  // Blue sits in the third byte, so it packs as 0xFFFF0000.
  EXPECT_EQ(scaled.stroke.color, 0xFFFF0000u);
  // rotate(90) maps (x, y) to (-y, x); then the group's translation.
  expectBounds(image->shapes[1].bounds, 9, 20, 10, 25);
}

TEST(SvgParse, ArcsBecomeCubicsOnTheCircle) {
  struct Case {
    const char* d;
    double cx, cy, r;
    double midY;  // y of the arc's middle point
  };
  // In the third case, radius 10 cannot span the 100-unit chord, so it is enlarged to 50. In the
  // fourth, the relative end (-50, 50) takes the arc from (50, 0) to (0, 50), and the large arc
  // passes the bottom at y 100.
  const Case cases[] = {
      {"M 0 50 A 50 50 0 0 1 100 50", 50, 50, 50, 0},    // upper half, clockwise on screen
      {"M 0 50 A 50 50 0 0 0 100 50", 50, 50, 50, 100},  // lower half
      {"M 0 50 A 10 10 0 0 1 100 50", 50, 50, 50, 0},    // radius too small: scaled up to 50
      {"M 50 0 a 50 50 0 1 1 -50 50", 50, 50, 50, 100},  // relative, three quarters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    ImagePtr image = parseBody(std::string("<path fill=\"none\" stroke=\"black\" d=\"") + c.d + "\"/>");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->shapes.size(), 1u);
    const Path& p = image->shapes[0].paths.at(0);
    EXPECT_FALSE(p.closed);
    EXPECT_LT(worstRadiusError(p, c.cx, c.cy, c.r), 0.05);
    double lowestY = 1e9, highestY = -1e9;
    for (int i = 0; i < p.pointCount(); i += 3) {
      lowestY = std::min<double>(lowestY, p.pts[2 * i + 1]);
      highestY = std::max<double>(highestY, p.pts[2 * i + 1]);
    }
    // Upper arcs are checked by their lowest y and lower arcs by their highest y, each against the
    // y of the arc's middle.
    EXPECT_NEAR(c.midY == 0 ? lowestY : highestY, c.midY, 1e-3);
  }
}

TEST(SvgParse, PathCommandsAllEndWhereTheyShould) {
  // Relative moves, h/v, smooth cubic and quadratic shorthands and a close that goes on.
  ImagePtr image = parseBody(
      R"(<path d="m10 10 h20 v20 h-20 z l 5 5 M 50 50 c 0 10 10 10 10 0 s 10 -10 10 0 q 5 10 10 0 t 10 0 Z"/>)");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->shapes.size(), 1u);
  const std::vector<Path>& paths = image->shapes[0].paths;
  // The three subpaths are the square, the line that starts after z, and the run of curves.
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_TRUE(paths[0].closed);
  expectBounds(paths[0].bounds, 10, 10, 30, 30);
  // After z the line starts again at the closed subpath's start.
  EXPECT_EQ(paths[1].pts[0], 10);
  EXPECT_EQ(paths[1].pts[1], 10);
  // pts.back() is the last y value: starting at (10, 10), l 5 5 ends at 15.
  EXPECT_EQ(paths[1].pts.back(), 15);
  EXPECT_FALSE(paths[1].closed);
  const Path& curves = paths[2];
  EXPECT_TRUE(curves.closed);
  // Ends of c, s, q, t, then the closing line back to (50, 50).
  const float ends[][2] = {{60, 50}, {70, 50}, {80, 50}, {90, 50}, {50, 50}};
  // The start point plus five segments of three points each makes 16, with Z adding a straight
  // closing segment. Segment k ends at point 3k + 3.
  ASSERT_EQ(curves.pointCount(), 16);
  for (int k = 0; k < 5; ++k) {
    // c with end offset (10, 0) from (50, 50) ends at (60, 50), and each later command ends 10
    // further along x.
    EXPECT_EQ(curves.pts[2 * (3 * k + 3)], ends[k][0]) << k;
    EXPECT_EQ(curves.pts[2 * (3 * k + 3) + 1], ends[k][1]) << k;
  }
}

TEST(SvgParse, PolylinePolygonAndLine) {
  ImagePtr image = parseBody(R"(<polyline points="0,0 10,0 10,10"/><polygon points="0 0 10 0 10 10"/>
                                <line x1="1" y1="2" x2="3" y2="4" stroke="red"/>)");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->shapes.size(), 3u);
  EXPECT_FALSE(image->shapes[0].paths.at(0).closed);
  // Three polyline points give two segments, so 1 + 2 × 3 = 7 points. The polygon adds a closing
  // segment, so 1 + 3 × 3 = 10.
  EXPECT_EQ(image->shapes[0].paths.at(0).pointCount(), 7);
  EXPECT_TRUE(image->shapes[1].paths.at(0).closed);
  EXPECT_EQ(image->shapes[1].paths.at(0).pointCount(), 10);
  expectBounds(image->shapes[2].bounds, 1, 2, 3, 4);
  expectStraightSegments(image->shapes[2].paths.at(0));
}

TEST(SvgParse, PaintsAndOpacities) {
  ImagePtr image = parseBody(R"svg(
    <g fill="cornflowerblue" opacity="0.5" stroke="#abc" stroke-opacity="0.25">
      <rect width="1" height="1" style="fill-opacity:0.5; opacity:0.5"/>
      <rect width="1" height="1" fill="rgb(255, 0, 0)"  style="fill:#123456"/>
      <rect width="1" height="1" fill="url(#gradient)"  stroke="none"/>
      <rect width="1" height="1" color="#00ff00" fill="currentColor" display="none"/>
      <rect width="1" height="1" color="#00ff00" fill="currentColor" fill-opacity="7"/>
    </g>)svg");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->shapes.size(), 4u);  // the one with display none is left out
  const Shape& a = image->shapes[0];
  EXPECT_EQ(a.fill.color, 0x80ED9564u);  // cornflowerblue (100, 149, 237), fill-opacity 0.5
  // Stroke #abc widens to #aabbcc, packed as 0xCCBBAA, with alpha 0.25 × 255 ≈ 0x40.
  EXPECT_EQ(a.stroke.color, 0x40CCBBAAu);
  EXPECT_FLOAT_EQ(a.opacity, 0.25f);                    // the group's 0.5 times its own
  EXPECT_EQ(image->shapes[1].fill.color, 0xFF563412u);  // style wins over the attribute
  EXPECT_EQ(image->shapes[2].fill.type, PaintType::kGradient);
  // The rect's own stroke="none" replaces the stroke it would inherit from the group.
  EXPECT_EQ(image->shapes[2].stroke.type, PaintType::kNone);
  EXPECT_EQ(image->shapes[3].fill.color, 0xFF00FF00u);  // currentColor; opacity clamped to 1
}

TEST(SvgParse, ViewBoxMapsOntoTheImageSize) {
  struct Case {
    const char* attributes;
    float width, height;
    float bounds[4];  // of <rect x="10" y="10" width="80" height="30"/>
  };
  // Each case maps rect 10..90 × 10..40 through the root's size attributes. The first doubles both
  // axes. The second moves the viewBox origin to zero. The third takes height 160 × 30/80 = 60.
  // The fourth keeps scale 1 and centres the 50-unit box in 100, so y becomes 35..65. The fifth
  // stretches only y by 2. In the sixth, 10 mm is 10/25.4 × 72 ≈ 28.35 px.
  const Case cases[] = {
      {R"(width="200" height="100" viewBox="0 0 100 50")", 200, 100, {20, 20, 180, 80}},
      {R"(viewBox="10 10 80 30")", 80, 30, {0, 0, 80, 30}},
      {R"(width="160" viewBox="10 10 80 30")", 160, 60, {0, 0, 160, 60}},
      {R"(width="100" height="100" viewBox="0 0 100 50")", 100, 100, {10, 35, 90, 65}},  // centred
      {R"(width="100" height="100" viewBox="0 0 100 50" preserveAspectRatio="none")", 100, 100, {10, 20, 90, 80}},
      {R"(width="10mm" height="1in")", 10 / 25.4f * 72, 72, {10, 10, 90, 40}},
      {"", 90, 40, {10, 10, 90, 40}},  // no size at all: the shapes' extent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    ImagePtr image = parseBody(R"(<rect x="10" y="10" width="80" height="30"/>)", c.attributes);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->width, c.width, 1e-3);
    EXPECT_NEAR(image->height, c.height, 1e-3);
    ASSERT_EQ(image->shapes.size(), 1u);
    expectBounds(image->shapes[0].bounds, c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3], 1e-3);
  }
}

TEST(SvgParse, UnitsOfTheResult) {
  std::string text = R"(<svg width="72" height="36"><rect width="72" height="36"/></svg>)";
  // With inches requested at 72 dpi, 72 px becomes 1 and 36 becomes 0.5.
  ImagePtr inches(nsvgParse(text.data(), text.size(), "in", 72));
  ASSERT_TRUE(inches);
  EXPECT_FLOAT_EQ(inches->width, 1);
  EXPECT_FLOAT_EQ(inches->shapes.at(0).bounds[3], 0.5f);
}

TEST(SvgParse, DefsAndUnknownElementsDrawNothing) {
  ImagePtr image = parseBody(R"(
    <defs><linearGradient id="g"><stop offset="0"/></linearGradient><rect width="5" height="5"/></defs>
    <title>t</title><text x="1" y="1">label</text><blink><rect width="5" height="5"/></blink>
    <rect width="2" height="2" fill="nonsense" stroke-width="wide"/>
    <rect width="-4" height="3"/>
    <path d="M 0 0 L 10 10 L oops 20"/>)");
  ASSERT_TRUE(image);
  // The rect with bad values keeps its defaults; the broken path keeps what parsed before the error.
  ASSERT_GE(image->shapes.size(), 1u);
  // The test expects the first shape to be the rect with bad values, so it keeps the default black
  // 0xFF000000 and stroke width 1.
  EXPECT_EQ(image->shapes[0].fill.color, 0xFF000000u);
  EXPECT_EQ(image->shapes[0].strokeWidth, 1);
  // Every path, including the one cut short by the error, must be one start point plus whole
  // three-point segments.
  for (const Shape& s : image->shapes)
    for (const Path& p : s.paths) EXPECT_EQ((p.pointCount() - 1) % 3, 0);
}

// Each document must either be refused with null or parse to finite coordinates only.
TEST(SvgParse, HostileDocumentsAreRefusedOrReadSafely) {
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
      "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><svg width=\"10\" height=\"10\">"
      "<rect width=\"1\" height=\"1\" fill=\"&f;\"/></svg>";
  const std::string internal =
      "<!DOCTYPE svg [<!ENTITY y \"M 0 0 L 5 5\">]><svg width=\"10\" height=\"10\"><path d=\"&y;\"/>"
      "<rect width=\"2\" height=\"2\" fill=\"&y;&y;\"/></svg>";
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<svg width=\"10\" height=\"10\"><path d=\"&x;\"/></svg>";
  std::string deep = "<svg width=\"10\" height=\"10\">";
  for (int i = 0; i < 5000; ++i) deep += "<g>";
  deep += "<rect width=\"1\" height=\"1\"/>";
  for (int i = 0; i < 5000; ++i) deep += "</g>";
  deep += "</svg>";
  // The cases include empty text, non-XML, a wrong root, a cut-off document, overflowing and
  // non-numeric numbers, and a 60-byte string whose embedded null byte and the text after it are
  // kept.
  const std::string cases[] = {
      "",
      "not xml at all",
      "<html><rect width=\"1\" height=\"1\"/></html>",
      "<svg width=\"10\" height=\"10\"><rect width=\"1\" height=\"1\"",  // cut off
      "<svg width=\"1e999\" height=\"nan\"><rect x=\"1e999\" width=\"1\" height=\"1\"/>"
      "<path d=\"M 0 0 L 1e308 1e308 L -1e308 1\" transform=\"scale(1e300)\"/></svg>",
      std::string("<svg width=\"10\" height=\"10\">\0<rect width=\"1\" height=\"1\"/></svg>", 60),
      bomb,
      internal,
      external,
      deep,
  };
  for (const std::string& text : cases) {
    ImagePtr image = parse(text);
    if (!image) continue;
    for (const Shape& s : image->shapes)
      for (const Path& p : s.paths)
        for (float v : p.pts) EXPECT_TRUE(std::isfinite(v));
  }
  // A null buffer gives null, and nsvgDelete is called with null as well.
  EXPECT_EQ(nsvgParse(nullptr, 10, "px", 72), nullptr);
  nsvgDelete(nullptr);
}

TEST(SvgParse, DamagedFilesNeverCrash) {
  // Every shipped skin, cut short and with bytes changed at random (fixed seed).
  std::mt19937 random(4105);
  // Each of four shipped skins is tested 150 times: cut to a random length from 0 up to its full
  // size, then given up to seven random replacements from the listed characters. The fixed seed
  // 4105 means every run sees the same inputs.
  for (const char* name : {"VORTRELBG.svg", "rockerswitch.svg", "QORV_logo.svg", "midienvbutton.svg"}) {
    std::ifstream file(std::string(VORTREL_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty()) << name;
    for (int round = 0; round < 150; ++round) {
      std::string text = original.substr(0, random() % (original.size() + 1));
      for (int k = random() % 8; k > 0 && !text.empty(); --k)
        text[random() % text.size()] = "<>/=\"'&;-.e0123456789 MLCAZ#"[random() % 29];
      ImagePtr image = parse(text);
      if (!image) continue;
      for (const Shape& s : image->shapes)
        for (const Path& p : s.paths) {
          // Whatever parses must keep the layout of one start point plus three points per segment,
          // with only finite coordinates.
          EXPECT_EQ((p.pointCount() - 1) % 3, 0);
          for (float v : p.pts) EXPECT_TRUE(std::isfinite(v));
        }
    }
  }
}
