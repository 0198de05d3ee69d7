// Values a careless or hostile host may send: every parameter index from -5 to 200 with 0, 1,
// -1, 2, NaN and the infinities, through the AEffect entry points. The object keeps working:
// no crash, parameters read back as finite values, texts stay inside the host's buffer,
// blocks stay finite, and a saved state restores it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const std::vector<float> kHostileValues = {0.0f, 1.0f, -1.0f, 2.0f, kNaN, kInf, -kInf};

class HostileValues : public bundles::BundleTest {
 protected:
  void SetUp() override {
    plugin = load();
    ASSERT_TRUE(plugin);
  }

  // A block of a test signal; true when every output sample is finite.
  bool runBlock(int frames = 64) {
    vhost::AudioBuffers buf(2, 2, frames);
    for (int i = 0; i < frames; ++i) {
      buf.in[0][i] = 0.5f * std::sin(0.1f * (float)(i + phase_));
      buf.in[1][i] = 0.5f * std::sin(0.07f * (float)(i + phase_));
    }
    phase_ += frames;
    plugin->process(buf);
    for (const auto& ch : buf.out)
      for (float v : ch)
        if (!std::isfinite(v)) return false;
    return true;
  }

  // Every published parameter reads back as a finite value with a text inside the buffer.
  void expectParametersDefined(const std::string& when) {
    for (VstInt32 i = 0; i < 70; ++i) {
      const float v = plugin->getParameter(i);
      EXPECT_TRUE(std::isfinite(v)) << when << ": parameter " << i << " reads " << v;
      plugin->parameterDisplay(i);
      plugin->parameterName(i);
      plugin->parameterLabel(i);
    }
    EXPECT_FALSE(plugin->textOverrun()) << when;
  }

  void hammer(const std::string& phase, bool withBlocks) {
    for (VstInt32 index = -5; index <= 200; ++index) {
      for (float value : kHostileValues) {
        plugin->setParameter(index, value);
        if (withBlocks) {
          EXPECT_TRUE(runBlock()) << phase << ": index " << index << " value " << value;
        }
      }
      expectParametersDefined(phase + " after index " + std::to_string(index));
      if (HasFailure()) return;  // one report is enough
    }
  }

  std::unique_ptr<vhost::Plugin> plugin;
  int phase_ = 0;
};

}  // namespace

// Before the first block graph points are not taken; afterwards they are applied, so both
// states are driven.
TEST_P(HostileValues, EveryIndexAndValueBeforeTheFirstBlock) {
  hammer("before first block", false);
  EXPECT_TRUE(runBlock());
  EXPECT_TRUE(runBlock(1024));
}

TEST_P(HostileValues, EveryIndexAndValueWhileRunning) {
  std::vector<float> before(70);
  for (int i = 0; i < 70; ++i) before[i] = plugin->getParameter(i);
  ASSERT_TRUE(runBlock());

  hammer("running", true);
  EXPECT_TRUE(runBlock(1024));

  // The object still answers as itself, and the host can set every parameter back.
  EXPECT_EQ(plugin->effect()->numParams, 70);
  EXPECT_EQ(plugin->effectName(), "Vortrel");
  for (int i = 0; i < 70; ++i) plugin->setParameter(i, before[i]);
  for (int i = 0; i < 70; ++i) {
    if (i >= 42 && i <= 65) continue;  // graph points: bounded by their neighbours and the count
    EXPECT_EQ(plugin->getParameter(i), before[i]) << "parameter " << i;
  }
  EXPECT_TRUE(runBlock(1024));
}

// A state saved before the hammering brings the object back.
TEST_P(HostileValues, SavedStateRestoresAfterHostileValues) {
  const std::vector<uint8_t> saved = plugin->getChunk(false);
  ASSERT_FALSE(saved.empty());
  std::vector<float> before(70);
  for (int i = 0; i < 70; ++i) before[i] = plugin->getParameter(i);
  ASSERT_TRUE(runBlock());
  for (VstInt32 index = -5; index <= 200; ++index)
    for (float value : kHostileValues) plugin->setParameter(index, value);
  plugin->setChunk(saved, false);
  for (int i = 0; i < 70; ++i) {
    if (i >= 42 && i <= 65) continue;
    EXPECT_EQ(plugin->getParameter(i), before[i]) << "parameter " << i;
  }
  EXPECT_TRUE(runBlock(1024));
}

// The same values in a host's usual range, at every index the host may use, with a block
// after each: a denormal-free, finite output whatever the setting.
TEST_P(HostileValues, ExtremeButLegalSettingsKeepTheOutputFinite) {
  ASSERT_TRUE(runBlock());
  for (VstInt32 index = 0; index < 70; ++index) {
    for (float value : {0.0f, 1.0f, 0.5f, 1e-30f, 0.99999994f}) {
      plugin->setParameter(index, value);
      ASSERT_TRUE(runBlock(256)) << "index " << index << " value " << value;
    }
  }
}

// The wrapper's value-text request with indices and values out of every range: the text is
// written within the host's buffer and terminated.
TEST_P(HostileValues, ValueTextRequestWithHostileIndicesAndValues) {
  constexpr VstInt32 kV2S = CCONST('s', 'V', '2', 'S');
  for (VstInt32 index = -5; index <= 200; ++index) {
    for (float value : kHostileValues) {
      std::vector<uint8_t> buffer(vhost::Plugin::kTextBufferSize + 256, 0xA5);
      std::memcpy(buffer.data(), &value, sizeof value);
      plugin->vendorSpecific(kV2S, index, buffer.data(), 0.0f);
      const void* nul = std::memchr(buffer.data(), 0, vhost::Plugin::kTextBufferSize);
      ASSERT_NE(nul, nullptr) << "index " << index << " value " << value << ": no terminator";
      for (size_t i = vhost::Plugin::kTextBufferSize; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xA5) << "index " << index << " value " << value << ": wrote past the buffer";
    }
  }
}

// A VST 2 parameter is 0..1: a value outside it does what the nearest end does and reads back
// as that end. Compared as the whole saved state and the read-back value, index by index.
TEST_P(HostileValues, ValuesOutsideTheRangeAreHeldToIt) {
  ASSERT_TRUE(runBlock());  // graph points apply from the first block on
  for (VstInt32 index = 0; index < 70; ++index) {
    for (float value : {-1.0f, 2.0f, -1e30f, 1e30f, 1.5f, -0.25f}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " value " << value);
      const float held = value < 0.0f ? 0.0f : 1.0f;
      plugin->setParameter(index, value);
      const float readBack = plugin->getParameter(index);
      const std::vector<uint8_t> state = plugin->getChunk(false);
      plugin->setParameter(index, held);
      EXPECT_EQ(readBack, plugin->getParameter(index));
      EXPECT_GE(readBack, 0.0f);
      EXPECT_LE(readBack, 1.0f);
      EXPECT_TRUE(state == plugin->getChunk(false));
      if (HasFailure()) return;
    }
  }
}

// F.Drive -1 and VF Mix -1e30 once lifted 0.5 noise to peaks in the thousands and 1e29; held to
// 0 they sound exactly as 0 does.
TEST_P(HostileValues, OutOfRangeDriveAndMixSoundAsTheirEnds) {
  struct Case {
    VstInt32 index;
    float hostile, held;
  };
  for (const Case& c : {Case{15, -1.0f, 0.0f}, Case{40, -1e30f, 0.0f}, Case{40, 3.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " value " << c.hostile);
    std::vector<float> out[2];
    for (int run = 0; run < 2; ++run) {
      auto p = load();
      ASSERT_TRUE(p);
      p->setParameter(14, 1.0f);  // filter on
      p->setParameter(66, 40.0f / 92.0f);
      p->setParameter(c.index, run == 0 ? c.hostile : c.held);
      uint32_t seed = 7;
      for (int b = 0; b < 40; ++b) {
        vhost::AudioBuffers buf(2, 2, 256);
        for (int i = 0; i < 256; ++i) {
          seed = seed * 1664525u + 1013904223u;
          buf.in[0][i] = buf.in[1][i] = 0.5f * ((float)(seed >> 9) / 4194304.0f - 1.0f);
        }
        p->process(buf);
        out[run].insert(out[run].end(), buf.out[0].begin(), buf.out[0].end());
      }
    }
    ASSERT_EQ(out[0].size(), out[1].size());
    for (size_t i = 0; i < out[0].size(); ++i) ASSERT_EQ(out[0][i], out[1][i]) << "sample " << i;
  }
}

// One input sample that is not finite, with the crossover on and off and the filter on a
// delay-line type: it sounds as a sample of silence would, and every output sample stays
// finite. Once left the crossover's sections NaN until its frequency moved.
TEST_P(HostileValues, NonFiniteInputSamplesSoundAsSilence) {
  constexpr int kBlock = 256, kBlocks = 16, kBadBlock = 4, kBadFrame = 37;
  for (float xov : {1.0f, 0.0f}) {
    for (float bad : {kNaN, kInf, -kInf}) {
      SCOPED_TRACE(testing::Message() << "Xov On " << xov << ", input " << bad);
      std::vector<float> out[2][2];  // [run: bad sample, silence][channel]
      for (int run = 0; run < 2; ++run) {
        auto p = load();
        ASSERT_TRUE(p);
        p->setParameter(67, xov);
        p->setParameter(14, 1.0f);           // filter on
        p->setParameter(66, 85.0f / 92.0f);  // "Reverb"
        for (int b = 0; b < kBlocks; ++b) {
          vhost::AudioBuffers buf(2, 2, kBlock);
          for (int i = 0; i < kBlock; ++i) {
            buf.in[0][i] = 0.5f * std::sin(0.05f * (float)(b * kBlock + i));
            buf.in[1][i] = 0.5f * std::sin(0.03f * (float)(b * kBlock + i));
          }
          if (b == kBadBlock) buf.in[1][kBadFrame] = run == 0 ? bad : 0.0f;
          p->process(buf);
          for (int c = 0; c < 2; ++c) out[run][c].insert(out[run][c].end(), buf.out[c].begin(), buf.out[c].end());
        }
      }
      for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < out[0][c].size(); ++i) {
          ASSERT_TRUE(std::isfinite(out[0][c][i])) << "channel " << c << " sample " << i;
          ASSERT_EQ(out[0][c][i], out[1][c][i]) << "channel " << c << " sample " << i;
        }
    }
  }
}

INSTANTIATE_FOR_BOTH_BUNDLES(HostileValues);
