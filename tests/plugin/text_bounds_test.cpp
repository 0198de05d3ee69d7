// Texts the host asks for stay within the buffers hosts actually pass: parameter names, labels
// and display texts and program names within 24 bytes (terminator included, as the README
// states), the effect name within 32 and vendor and product within 64 bytes, for every
// parameter across its whole range (all 93 filter types among them) and at hostile values.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr size_t kParameterTextBytes = 24;

class TextBounds : public bundles::BundleTest {
 protected:
  void SetUp() override {
    plugin = load();
    ASSERT_TRUE(plugin);
  }

  // Reads the three texts of a parameter and checks the bytes each request wrote.
  void checkParameterTexts(VstInt32 index, float value) {
    const std::string display = plugin->parameterDisplay(index);
    EXPECT_LE(plugin->lastTextBytesWritten(), kParameterTextBytes)
        << "display of " << index << " at " << value << ": \"" << display << "\"";
    const std::string name = plugin->parameterName(index);
    EXPECT_LE(plugin->lastTextBytesWritten(), kParameterTextBytes) << "name of " << index << ": \"" << name << "\"";
    const std::string label = plugin->parameterLabel(index);
    EXPECT_LE(plugin->lastTextBytesWritten(), kParameterTextBytes) << "label of " << index << ": \"" << label << "\"";
  }

  std::unique_ptr<vhost::Plugin> plugin;
};

}  // namespace

TEST_P(TextBounds, ParameterTextsOverTheWholeRange) {
  vhost::AudioBuffers buf(2, 2, 64);
  plugin->process(buf);  // graph points now act on graph 0
  std::vector<float> values;
  for (int i = 0; i <= 100; ++i) values.push_back((float)i / 100.0f);
  for (int t = 0; t <= 92; ++t) values.push_back((float)t / 92.0f);  // every filter type at 66
  for (float v : {-1.0f, 2.0f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    values.push_back(v);
  for (VstInt32 index = 0; index < 70; ++index) {
    const float original = plugin->getParameter(index);
    for (float v : values) {
      plugin->setParameter(index, v);
      checkParameterTexts(index, v);
      if (HasFailure()) return;
    }
    plugin->setParameter(index, original);
  }
  EXPECT_FALSE(plugin->textOverrun());
}

TEST_P(TextBounds, ProgramAndIdentityTexts) {
  plugin->setProgramName(std::string(200, 'n'));
  const std::string name = plugin->programName();
  EXPECT_LE(plugin->lastTextBytesWritten(), (size_t)kVstMaxProgNameLen) << name;
  std::string indexed;
  plugin->programNameIndexed(0, 0, &indexed);
  EXPECT_LE(plugin->lastTextBytesWritten(), (size_t)kVstMaxProgNameLen) << indexed;
  plugin->effectName();
  EXPECT_LE(plugin->lastTextBytesWritten(), (size_t)kVstMaxEffectNameLen);
  plugin->vendorString();
  EXPECT_LE(plugin->lastTextBytesWritten(), (size_t)kVstMaxVendorStrLen);
  plugin->productString();
  EXPECT_LE(plugin->lastTextBytesWritten(), (size_t)kVstMaxProductStrLen);
  EXPECT_FALSE(plugin->textOverrun());
}

INSTANTIATE_FOR_BOTH_BUNDLES(TextBounds);
