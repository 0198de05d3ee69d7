// runaway_sweep [seconds [loud [frames]]]: measures the formant runaway guard on both sides. Every
// formant type runs under a lane that steps (square) or swings (sine) its voice, its vowel or
// both, over lane rates, step sizes, input frequencies and resonances, through the guarded path
// and the unguarded chain (tests/filter/formant_sweep.h); a second set searches single steps of
// voice and vowel together, where bounded chains peak highest. It prints, for the chains that
// stay bounded, how many the guard cut and the largest peak it let through, and for the chains
// that run away, how many it cut and the largest peak heard; peaks are given per driven input
// level (input peak times the sections' gain) and per input level. docs/behaviour.md quotes them.
// With `loud`, each setting runs again with `frames` input samples (1 unless given) of that
// magnitude a quarter of the way in, and it prints what they let through: the bounded chains
// cut after them, and the runaways' largest peak heard from them on and how long after them
// the output stays over the bound for the input without them.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "tests/filter/formant_sweep.h"

namespace {

struct Tally {
  long bounded = 0, boundedCut = 0, runaways = 0, runawaysCut = 0;
  std::vector<float> heard;  // each runaway's largest output heard, per driven level
  float boundedPeak = 0.0f;  // largest let through, per driven level
  float heardPeak = 0.0f;    // largest runaway output heard, per driven level
  float boundedCutPeak = 0.0f;
  fsweep::Setting worstBounded, worstHeard;
  void add(const fsweep::Setting& s, const fsweep::Outcome& o) {
    const float driven = o.sectionGain * o.inputLevel;
    if (o.ranAway()) {
      ++runaways;
      runawaysCut += o.changed > 0;
      heard.push_back(o.guardedPeak / driven);
      if (o.guardedPeak / driven > heardPeak) {
        heardPeak = o.guardedPeak / driven;
        worstHeard = s;
      }
    } else if (o.changed > 0) {
      ++boundedCut;
      boundedCutPeak = std::max(boundedCutPeak, o.plainPeak / driven);
    } else {
      ++bounded;
      if (o.guardedPeak / driven > boundedPeak) {
        boundedPeak = o.guardedPeak / driven;
        worstBounded = s;
      }
    }
  }
};

void print(const char* name, const fsweep::Setting& s) {
  std::printf("    %s: %s\n", name, fsweep::describe(s).c_str());
}

}  // namespace

// What loud input samples let through, over the settings.
struct LoudTally {
  long bounded = 0, boundedCut = 0, boundedCutSlow = 0, overflowed = 0, runaways = 0;
  std::vector<float> heard, over;  // per runaway: largest heard per driven level; seconds over
  fsweep::Setting worstHeard;
  std::vector<fsweep::Setting> cut;  // the first bounded chains cut
  void add(float lane, const fsweep::Setting& s, const fsweep::Outcome& clean, const fsweep::Outcome& loud) {
    if (clean.ranAway()) {
      ++runaways;
      const float h = loud.heardAfterLoud / (clean.sectionGain * clean.inputLevel);
      if (heard.empty() || h > *std::max_element(heard.begin(), heard.end())) worstHeard = s;
      heard.push_back(h);
      over.push_back(loud.overAfterLoud);
    } else if (!std::isfinite(loud.plainPeak)) {
      ++overflowed;  // the loud samples overflow the chain itself
    } else {
      ++bounded;
      // Cut with the loud input only.
      if (clean.changed > 0 || loud.changed == 0) return;
      boundedCutSlow += lane < 100.0f;
      if (boundedCut++ < 5) cut.push_back(s);
    }
  }
  void report(float loud, long frames) {
    std::sort(heard.begin(), heard.end());
    std::sort(over.begin(), over.end());
    std::printf("loud input: %ld sample(s) of %g\n", frames, loud);
    std::printf(
        "  bounded chains %ld, cut with it only %ld (under lanes up to 64 Hz %ld); overflowed by the loud input "
        "itself %ld\n",
        bounded, boundedCut, boundedCutSlow, overflowed);
    for (const fsweep::Setting& c : cut) print("cut", c);
    if (heard.empty()) return;
    const size_t n = heard.size();
    std::printf(
        "  runaways %ld: largest peak heard from the loud input on, per driven level: largest %.1f (%.1f dB), "
        "median %.2f, 90th percentile %.2f\n",
        runaways, heard[n - 1], 20.0 * std::log10(heard[n - 1]), heard[n / 2], heard[n * 9 / 10]);
    std::printf("  time over the bound after it: largest %.3f s, median %.3f s, 90th percentile %.3f s\n", over[n - 1],
                over[n / 2], over[n * 9 / 10]);
    print("largest heard at", worstHeard);
  }
};

int main(int argc, char** argv) {
  const float seconds = argc > 1 ? (float)std::atof(argv[1]) : 1.0f;
  const float loud = argc > 2 ? (float)std::atof(argv[2]) : 0.0f;
  const long loudFrames = argc > 3 ? std::max(1L, std::atol(argv[3])) : 1L;
  const float gain = 16.02f;                                // drive 100; the peaks scale with it
  std::vector<std::pair<float, fsweep::Setting>> settings;  // keyed by lane rate
  const std::array<float, 4> steps[] = {{0, 0.2f, 0.5f, 0.5f},    {0, 0.6f, 0.5f, 0.5f}, {0, 1, 0.5f, 0.5f},
                                        {0.3f, 0.5f, 0.5f, 0.5f}, {0.5f, 1, 0.5f, 0.5f}, {0.9f, 1, 0.5f, 0.5f},
                                        {0.5f, 0.5f, 0, 1},       {0, 0.9f, 0, 1},       {0, 0.6f, 1, 0}};
  for (float rate : {44100.0f, 48000.0f, 96000.0f})
    for (int type : {89, 90, 91})
      for (float lane : {0.5f, 2.0f, 8.0f, 16.0f, 32.0f, 64.0f, 100.0f, 200.0f, 440.0f})
        for (const auto& st : steps)
          for (bool square : {true, false})
            for (float hz : {0.0f, 100.0f, 250.0f, 500.0f, 1200.0f, 2500.0f, 5000.0f, 10000.0f})
              for (float res : {0.0f, 0.5f, 0.95f, 1.0f}) {
                if (rate != 48000.0f && (res == 0.95f || !square)) continue;
                fsweep::Setting s = fsweep::laneSetting(type, lane, st, hz);
                s.square = square;
                s.resonance = res;
                s.hostRate = rate;
                s.seconds = seconds;
                settings.push_back({lane, s});
              }
  // Single steps of voice and vowel together on "Formant-III", finely over the input frequency,
  // and finest around the first formant of voice 1 and vowel 1, where they peak highest.
  for (float rate : {44100.0f, 48000.0f})
    for (float lane : {7.7f, 8.3f})
      for (float hz = 2700.0f; hz <= 2820.0f; hz += 2.5f) {
        fsweep::Setting s = fsweep::laneSetting(91, lane, {0, 1, 0, 1}, hz);
        s.hostRate = rate;
        s.seconds = seconds;
        settings.push_back({-8.0f, s});
      }
  for (float rate : {44100.0f, 48000.0f})
    for (float to = 0.5f; to < 1.05f; to += 0.1f)
      for (int from = 0; from <= 4; ++from)
        for (int vowelTo = 0; vowelTo <= 4; ++vowelTo)
          for (int f = 0; f < 40; ++f) {
            if (from == vowelTo) continue;
            fsweep::Setting s =
                fsweep::laneSetting(91, 8.0f, {0.0f, std::min(to, 1.0f), 0.25f * (float)from, 0.25f * (float)vowelTo},
                                    500.0f * std::pow(24.0f, (float)f / 39.0f));
            s.hostRate = rate;
            s.seconds = seconds;
            settings.push_back({-8.0f, s});
          }

  std::vector<fsweep::Outcome> outcomes(settings.size()), loudOutcomes(loud != 0.0f ? settings.size() : 0);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < settings.size();) {
        outcomes[i] = fsweep::run(settings[i].second);
        if (loud == 0.0f) continue;
        fsweep::Setting s = settings[i].second;
        s.loud = loud;
        s.loudFrames = loudFrames;
        loudOutcomes[i] = fsweep::run(s);
      }
    });
  for (auto& w : workers) w.join();

  std::map<float, Tally> byLane;
  Tally all;
  for (size_t i = 0; i < settings.size(); ++i) {
    byLane[settings[i].first].add(settings[i].second, outcomes[i]);
    all.add(settings[i].second, outcomes[i]);
  }
  std::printf("guard bound: %g times the driven input level (%.1f dB)\n", vortrel::kFormantRunawayGain,
              20.0 * std::log10(vortrel::kFormantRunawayGain));
  std::printf("lane Hz   bounded  cut  largest let through   runaways  cut  largest heard\n");
  for (const auto& [lane, t] : byLane)
    std::printf("%7g %9ld %4ld %9.2f (%5.1f dB) %9ld %4ld %9.2f (%5.1f dB)\n", lane, t.bounded + t.boundedCut,
                t.boundedCut, t.boundedPeak, 20.0 * std::log10(std::max(t.boundedPeak, 1e-9f)), t.runaways,
                t.runawaysCut, t.heardPeak, 20.0 * std::log10(std::max(t.heardPeak, 1e-9f)));
  std::printf("(lane -8: single steps of voice and vowel together, 8 Hz)\n");
  std::printf(
      "all: %ld settings; bounded %ld, of them cut %ld (their unguarded peaks up to %.1f); runaways %ld, cut %ld\n",
      (long)settings.size(), all.bounded + all.boundedCut, all.boundedCut, all.boundedCutPeak, all.runaways,
      all.runawaysCut);
  std::printf(
      "largest bounded peak let through: %.2f times the driven level, at drive 100 %.0f times the input "
      "(%.1f dB)\n",
      all.boundedPeak, all.boundedPeak * gain, 20.0 * std::log10(all.boundedPeak * gain));
  print("at", all.worstBounded);
  std::printf(
      "largest runaway peak heard: %.2f times the driven level, at drive 100 %.0f times the input (%.1f dB), at "
      "drive 0 %.1f times (%.1f dB)\n",
      all.heardPeak, all.heardPeak * gain, 20.0 * std::log10(all.heardPeak * gain), all.heardPeak * 1.02f,
      20.0 * std::log10(all.heardPeak * 1.02f));
  print("at", all.worstHeard);
  std::sort(all.heard.begin(), all.heard.end());
  if (!all.heard.empty())
    std::printf("runaway peaks heard, per driven level: median %.2f, 90th percentile %.2f\n",
                all.heard[all.heard.size() / 2], all.heard[all.heard.size() * 9 / 10]);
  if (loud != 0.0f) {
    LoudTally t;
    for (size_t i = 0; i < settings.size(); ++i)
      t.add(settings[i].first, settings[i].second, outcomes[i], loudOutcomes[i]);
    t.report(loud, loudFrames);
  }
  return 0;
}
