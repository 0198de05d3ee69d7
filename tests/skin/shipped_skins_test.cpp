// The skins that ship in the bundles: present, drawable, sized for the places the window
// layout gives them, and installed into both bundles.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "editor/SkinRender.h"
#include "editor/SkinSet.h"
#include "platform/gui/vstgui.h"
#include "platform/svg/SvgImage.h"

using namespace VSTGUI;
using namespace vortrel;

namespace {

const std::string kResources = std::string(VORTREL_SOURCE_DIR) + "/resources/";

class ShippedSkins : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = getResourceDirectory();
    setResourceDirectory(kResources.c_str());
  }
  void TearDown() override { setResourceDirectory(previous.c_str()); }
  std::string previous;
};

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The largest image (in pixels of the 708 x 343 window) each skin may have without running into
// its neighbours in the layout.
struct Room {
  SkinId id;
  int width, height;
};
const Room kRoom[] = {
    {kSkinPresetNavLeft, 16, 23},  // 670..686, above the main menu at 28
    {kSkinPresetNavRight, 16, 23},
    {kSkinSave, 26, 18},    // save shape at 468 before the shape label at 496; save preset above row 46
    {kSkinLogo, 70, 24},    // 72 up to the graph selector at 143
    {kSkinDotted, 15, 18},  // 138, 153, 168: fifteen apart
    {kSkinTriplet, 15, 18},
    {kSkinNote, 15, 18},          // also the note toggles, 19 apart
    {kSkinCopy, 26, 20},          // copy at 415, paste at 441
    {kSkinPaste, 26, 20},         // paste at 441, save shape at 468
    {kSkinAnchor, 15, 18},        // above tempo sync at 300
    {kSkinLock, 20, 20},          // 62 up to the MIDI drag button at 82
    {kSkinPower, 22, 18},         // filter power at 10, the filter menu at 32
    {kSkinMidiEnvelope, 22, 19},  // above the note toggles
    {kSkinLowHigh, 34, 28},       // 672 to the window's edge
    {kSkinScope, 20, 18},         // 86 up to the filter panel's edge at 123
    {kSkinMidiDrag, 40, 21},      // above the hint bar at 329
    {kSkinBackground, 708, 343},
    {kSkinRocker, 15, 23},  // 605 up to the depth sliders at 620
};

}  // namespace

TEST_F(ShippedSkins, EveryFileParsesWithPlainColoursOnly) {
  for (const SkinEntry& entry : kSkins) {
    SCOPED_TRACE(entry.name);
    CMoskSVG skin(entry.name);
    IPlatformSVG* data = skin.getPlatformSVG();
    ASSERT_NE(data, nullptr);
    svg::Image* image = svg::nsvgParse(data->getPointer(), static_cast<size_t>(data->getSize()), "px", 72);
    data->forget();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->shapes.empty());
    for (const svg::Shape& s : image->shapes) {
      EXPECT_NE(s.fill.type, svg::PaintType::kGradient);
      EXPECT_NE(s.stroke.type, svg::PaintType::kGradient);
      // Everything stays inside the image.
      EXPECT_GE(s.bounds[0], -0.01f);
      EXPECT_GE(s.bounds[1], -0.01f);
      EXPECT_LE(s.bounds[2], image->width + 0.01f);
      EXPECT_LE(s.bounds[3], image->height + 0.01f);
    }
    svg::nsvgDelete(image);
  }
}

TEST_F(ShippedSkins, ImagesFitTheirPlacesAtEveryZoom) {
  SkinSet skins;
  for (double zoom : {1.0, 2.0}) {
    CFrame* frame = new CFrame(CRect(0, 0, kDesignWidth * zoom, kDesignHeight * zoom));
    skins.renderAll(frame);
    for (const Room& room : kRoom) {
      SCOPED_TRACE(std::string(kSkins[room.id].name) + " at zoom " + std::to_string(zoom));
      CBitmap* bitmap = skins.getBitmap(room.id);
      ASSERT_NE(bitmap, nullptr);
      const int images = kSkins[room.id].images;
      EXPECT_EQ(bitmap->getPixelHeight() % images, 0) << "images of unequal height";
      EXPECT_LE(bitmap->getPixelWidth(), room.width * zoom);
      EXPECT_LE(bitmap->getPixelHeight() / images, room.height * zoom);
      EXPECT_GE(bitmap->getPixelWidth(), 8 * zoom) << "too small to read";
    }
    frame->forget();
  }
}

TEST_F(ShippedSkins, BackgroundCoversTheWholeWindow) {
  SkinSet skins;
  CFrame* frame = new CFrame(CRect(0, 0, kDesignWidth, kDesignHeight));
  skins.renderAll(frame);
  CBitmap* background = skins.getBitmap(kSkinBackground);
  ASSERT_EQ(background->getPixelWidth(), 708);
  ASSERT_EQ(background->getPixelHeight(), 343);
  int transparent = 0;
  for (int y = 0; y < 343; ++y)
    for (int x = 0; x < 708; ++x) transparent += background->getPixel(x, y).alpha != 255;
  EXPECT_EQ(transparent, 0);
  frame->forget();
}

TEST_F(ShippedSkins, ResizeHandleBitmapLoads) {
  CBitmap handle(kResizeHandleBitmap);
  ASSERT_TRUE(handle.isLoaded());
  EXPECT_EQ(handle.getPixelWidth(), 12);
  EXPECT_EQ(handle.getPixelHeight(), 12);
}

TEST(ShippedSkinsInstalled, BothBundlesCarryEveryResource) {
  for (const char* bundle : {"Vortrel", "Vortrel_MFX"}) {
    const std::string folder = std::string(VORTREL_BINARY_DIR) + "/bundles/" + bundle + "/Resources/";
    for (const SkinEntry& entry : kSkins) EXPECT_TRUE(exists(folder + entry.name)) << folder << entry.name;
    EXPECT_TRUE(exists(folder + "bmp00128.png")) << folder;
  }
}
