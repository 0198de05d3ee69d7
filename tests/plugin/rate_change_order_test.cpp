// A host that changes the sample rate and then processes before it resumes the plug-in (or
// never resumes it) while the filter is switched off and on: the built bundles, loaded by the
// test host, return from every block. Until the next resume the filter pair and its runaway
// guard keep the rate of the latest one, so the output up to then is, bit for bit, what the
// same calls give with the rate unchanged. Each order runs in a child with a deadline, as a
// block that never returns would hang the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "host/VstHost.h"
#include "tests/filter/deadline_child.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

constexpr VstInt32 kFilterOn = 14;
constexpr VstInt32 kFilterType = 66;
constexpr float kFormantTwo = 90.0f / 92.0f;
// The pan law's gain at the centre, where it stays without a pan lane.
constexpr float kPanGainCentre = 1.0003273f;

// The calls of one order, made on a loaded bundle; the output of every block in order.
class Calls {
 public:
  explicit Calls(vhost::Plugin& p) : p_(p) {}
  void process(int frames) {
    vhost::AudioBuffers buf(2, 2, frames);
    for (int i = 0; i < frames; ++i)
      for (auto& ch : buf.in) {
        seed_ = seed_ * 1664525u + 1013904223u;
        ch[i] = 0.5f * ((float)((seed_ >> 8) & 0xFFFF) / 32768.0f - 1.0f);
      }
    p_.process(buf);
    for (int i = 0; i < frames; ++i)
      for (const auto& ch : buf.out) out_.push_back(ch[i]);
  }
  void filterOn(bool on) { p_.setParameter(kFilterOn, on ? 1.0f : 0.0f); }
  // The frames so far: what the order gave before its resume.
  size_t mark() const { return out_.size(); }
  const std::vector<float>& out() const { return out_; }
  vhost::Plugin& plugin() { return p_; }

 private:
  vhost::Plugin& p_;
  uint32_t seed_ = 12345;
  std::vector<float> out_;
};

struct Order {
  const char* name;
  bool resumeOnLoad;  // at firstRate
  float firstRate;
  float laterRate;  // set and suspended at; the same order at firstRate is the reference
  // The calls after the rate change; returns the output samples before a resume, if any.
  std::function<size_t(Calls&)> calls;
};

void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }

// A formant type runs at the first rate; the host sets another, suspends and keeps calling
// process, switching the filter off and on, in blocks of any size; then resumes.
size_t offAndOnBeforeTheResume(Calls& c) {
  const int blocks[] = {512, 512, 100, 1000, 2048, 37, 4096, 1024, 67, 441};
  bool on = false;
  for (int frames : blocks) {
    c.filterOn(on);
    c.process(frames);
    on = !on;
  }
  const size_t before = c.mark();
  c.plugin().resume();
  for (int k = 0; k < 8; ++k) {
    c.filterOn(k % 3 != 1);
    c.process(512);
  }
  return before;
}

// Never resumed at the host's rate: the formant type switched on after the change, off for
// 2048 frames and on again, by a parameter or by a saved state.
size_t neverResumed(Calls& c, bool onByState) {
  c.filterOn(true);
  const std::vector<uint8_t> on = c.plugin().getChunk();
  c.process(67);
  c.filterOn(false);
  c.process(2048);
  if (onByState)
    c.plugin().setChunk(on);
  else
    c.filterOn(true);
  c.process(1024);
  return c.mark();
}

const Order kOrders[] = {
    {"ResumedAt44100_Suspended96000", true, 44100.0f, 96000.0f, offAndOnBeforeTheResume},
    {"ResumedAt44100_Suspended277823", true, 44100.0f, 277823.0f, offAndOnBeforeTheResume},
    {"ResumedAt96000_Suspended44100", true, 96000.0f, 44100.0f, offAndOnBeforeTheResume},
    {"ResumedAt48000_Suspended48000", true, 48000.0f, 48000.0f, offAndOnBeforeTheResume},
    {"NeverResumed220000", false, 44100.0f, 220000.0f, [](Calls& c) { return neverResumed(c, false); }},
    {"NeverResumed277823", false, 44100.0f, 277823.0f, [](Calls& c) { return neverResumed(c, false); }},
    {"NeverResumed1000000", false, 44100.0f, 1e6f, [](Calls& c) { return neverResumed(c, false); }},
    {"NeverResumed277823_OnByState", false, 44100.0f, 277823.0f, [](Calls& c) { return neverResumed(c, true); }},
};

// What an order gives: the output, and how much of it came before a resume. Empty, with the
// reason in *error, when the bundle does not load or the type is not the one meant.
std::vector<float> give(const char* bundle, const Order& order, float rate, size_t* before, std::string* error) {
  vhost::HostConfig config;
  config.sampleRate = order.firstRate;
  config.resumeOnLoad = order.resumeOnLoad;
  auto p = vhost::Plugin::load(vhost::bundlePath(bundle), config, error);
  if (!p) return {};
  p->setParameter(kFilterType, kFormantTwo);
  if (p->parameterDisplay(kFilterType) != "Formant-II") {
    *error = "type shown as \"" + p->parameterDisplay(kFilterType) + "\"";
    return {};
  }
  Calls c(*p);
  if (order.resumeOnLoad) {
    c.filterOn(true);
    for (int k = 0; k < 3; ++k) c.process(512);
  }
  p->setSampleRate(rate);
  p->suspend();
  *before = order.calls(c);
  return c.out();
}

class RateChangeOrder : public ::testing::TestWithParam<std::tuple<const char*, Order>> {};

TEST_P(RateChangeOrder, EveryBlockReturnsAndTheFilterKeepsItsRateUntilTheResume) {
  const char* bundle = std::get<0>(GetParam());
  const Order& order = std::get<1>(GetParam());
  // The child sends '!' and why it gave nothing, or '=', the count of samples before a resume
  // and the samples.
  const deadline::Outcome o = deadline::inChild([&] {
    size_t before = 0;
    std::string error;
    const std::vector<float> out = give(bundle, order, order.laterRate, &before, &error);
    if (!error.empty()) return "!" + error;
    std::string bytes(1 + sizeof before, '=');
    std::memcpy(&bytes[1], &before, sizeof before);
    return bytes + std::string(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(float));
  });
  ASSERT_TRUE(o.returned) << bundle << ", " << order.name << ": " << o.failure;
  size_t before = 0;
  ASSERT_GE(o.result.size(), 1 + sizeof before) << o.result;
  ASSERT_EQ(o.result[0], '=') << o.result.substr(1);
  std::memcpy(&before, o.result.data() + 1, sizeof before);
  std::vector<float> out((o.result.size() - 1 - sizeof before) / sizeof(float));
  std::memcpy(out.data(), o.result.data() + 1 + sizeof before, out.size() * sizeof(float));

  size_t sameBefore = 0;
  std::string error;
  const std::vector<float> same = give(bundle, order, order.firstRate, &sameBefore, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(before, sameBefore);
  ASSERT_EQ(out.size(), same.size());
  ASSERT_GT(before, 0u);
  size_t differ = 0, first = before;
  for (size_t i = 0; i < before; ++i)
    if (std::memcmp(&out[i], &same[i], sizeof(float)) != 0 && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << "first at sample " << first << " of " << before << ": " << out[first] << " vs "
                        << same[first];
  // Throughout, the formant runs are held to their bound: 64 times the sections' gain at
  // F.Drive 0 (1.02) times the input's peak of 0.5.
  for (size_t i = 0; i < out.size(); ++i)
    ASSERT_LE(std::fabs(out[i]), 64.0f * 1.02f * 0.5f * kPanGainCentre) << "sample " << i << ": " << out[i];
}

INSTANTIATE_TEST_SUITE_P(Orders, RateChangeOrder, ::testing::Combine(bundles::kBoth, ::testing::ValuesIn(kOrders)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, Order>>& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
