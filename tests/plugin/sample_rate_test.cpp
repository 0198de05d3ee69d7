// A synced LFO keeps time at every host rate, below 44 kHz too: the volume lane follows graph 0
// (level 1 at the start of the cycle, 0 at its middle) with a one-quarter-note cycle at 120 BPM,
// and the dip of the output must sit half a quarter note (0.25 s) into the song at the host's
// own rate. The filter side of the engine still runs as if at 44100 below 44000.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

struct RateCase {
  const char* bundle;
  float rate;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.bundle << " at " << c.rate << " Hz"; }

class SyncedLfo : public ::testing::TestWithParam<RateCase> {};

TEST_P(SyncedLfo, DipOfAQuarterNoteCycleSitsAtAnEighthNote) {
  const RateCase c = GetParam();
  vhost::HostConfig config;
  config.sampleRate = c.rate;
  config.tempo = 120.0;
  config.playing = true;
  config.ppqPos = 0.0;
  auto p = bundles::load(c.bundle, config);
  ASSERT_TRUE(p);

  p->setParameter(0, 18.2f / 42.0f);  // synced "1/4": one cycle per quarter note
  EXPECT_EQ(p->parameterDisplay(0), "1/4");
  p->setParameter(6, 1.0f);  // volume lane at full depth: the output follows graph 0

  const int quarter = static_cast<int>(std::lround(c.rate * 0.5));  // samples per beat at 120 BPM
  const int block = 500;
  std::vector<float> out;
  vhost::AudioBuffers buf(2, 2, block);
  while (static_cast<int>(out.size()) < quarter) {
    buf.fillInput(1.0f);
    p->process(buf);
    out.insert(out.end(), buf.out[0].begin(), buf.out[0].end());
  }
  int dip = 0;
  for (int i = 0; i < quarter; i++)
    if (out[i] < out[dip]) dip = i;
  EXPECT_NEAR(dip, quarter / 2, 2) << "at " << c.rate << " Hz";
  EXPECT_LT(out[dip], 0.01f);
  EXPECT_GT(out[quarter - 2], 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Rates, SyncedLfo,
                         ::testing::Values(RateCase{"Vortrel", 44100.0f}, RateCase{"Vortrel", 32000.0f},
                                           RateCase{"Vortrel", 22050.0f}, RateCase{"Vortrel", 96000.0f},
                                           RateCase{"Vortrel_MFX", 32000.0f}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           return std::string(info.param.bundle) + "_" + std::to_string(int(info.param.rate));
                         });

}  // namespace
