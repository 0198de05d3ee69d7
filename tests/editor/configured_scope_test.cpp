// The configuration file's waveform-display switch against the default preset it names: the
// preset loads first (its rate arrives) and the file's switch wins over the one the preset
// stored, in the engine and in the window that opens. On a private X server.
#include <filesystem>
#include <fstream>
#include <string>

#include "views/GUILFODisplay.h"
#include "tests/editor/EditorFixture.h"

using namespace VSTGUI;

TEST_F(EditorFixture, ConfiguredWaveformDisplayWinsOverTheDefaultPreset) {
  std::filesystem::create_directories(presetsFolder());
  // A preset saved with the display off and a rate of its own.
  makePlugin();
  ASSERT_FALSE(dsp->scope.waveformDisplay);
  effect->setParameter(kParamRate, 0.25f);
  dsp->SavePreset((presetsFolder() + "Start.fxp").c_str());
  effect.reset();
  editor = nullptr;

  for (const char* value : {"1", "0"}) {
    SCOPED_TRACE(std::string("value 4 = ") + value);
    closeEditor();
    std::ofstream(presetsFolder() + "VortrelConfig.txt")
        << "[64][0][Start.fxp][" << value << "][30][0][708][343][255][0][0][200][0][255][0][200][0][40]\n\n";
    makePlugin();
    const bool on = value[0] == '1';
    EXPECT_FLOAT_EQ(effect->getParameter(kParamRate), 0.25f);  // the preset was loaded
    EXPECT_EQ(bool(dsp->scope.waveformDisplay), on);
    if (!display) {
      openOnScreen();
      if (!display) return;
    } else {
      ASSERT_TRUE(editor->open(reinterpret_cast<void*>(hostWindow)));
    }
    settle();
    EXPECT_EQ(editor->controlOf(kTagWaveformDisplay)->getValue(), on ? 1.0f : 0.0f);
    EXPECT_EQ(editor->getGraphView()->showScope.load(), on);
    EXPECT_EQ(bool(dsp->scope.waveformDisplay), on);
  }
}
