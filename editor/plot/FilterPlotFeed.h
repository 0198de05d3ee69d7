// The feed of the filter-response plot. While the plot is shown, each editor idle decides
// whether to measure the current filter setting again; a measurement sends one impulse through
// the editor's own filter (44.1 kHz, on the process's coefficient table for that rate), takes the
// spectrum of the 32768-sample response and writes one log-magnitude value per pixel column of
// the plot.
//
// The editor owns one feed from its window's first opening to its own end (made on the host's
// thread): the coefficient table is taken and the FFT plan made once, here, and never on the
// audio thread.
// Everything else runs in the editor's idle and does not allocate.
#pragma once

#include <memory>
#include <vector>

#include "filter/CExpMapper.h"

class VFilter;
class VGlobalCoeffs;
class RealFft;

class FilterPlotFeed {
 public:
  static constexpr int kLength = 32768;  // impulse response and transform size
  static constexpr int kReads = 16384;   // exponentially spaced reads of the spectrum
  static constexpr float kImpulse = 0.125f;
  static constexpr float kSampleRate = 44100.0f;
  static constexpr float kLowestHz = 21.5332f, kHighestHz = 20000.0f;
  // With unchanged settings the plot is measured again on every tenth idle.
  static constexpr int kIdlesPerRefresh = 10;
  // Log magnitudes below the view's range are held here: the view draws it at its bottom edge
  // like minus infinity, but a ramp towards it stays a number.
  static constexpr float kFloor = -3.0f;

  // The filter parameter array's order.
  enum { kDrive, kOn, kType, kCutoff, kResonance, kVariable, kMix, kNumParams };

  // What the editor reads at each idle.
  struct Controls {
    const float* engineLatest;                      // the engine's seven filter values of its latest block
    bool filterOn;                                  // the power button (tag 14) is not 0
    float type;                                     // getParameter(66)
    float cutoff, resonance, drive, variable, mix;  // knobs 12, 13, 15, 39, 40
  };

  FilterPlotFeed();
  ~FilterPlotFeed();
  FilterPlotFeed(const FilterPlotFeed&) = delete;
  FilterPlotFeed& operator=(const FilterPlotFeed&) = delete;

  // One idle while the plot is shown. True when the plot was measured again: columns[0 ..
  // count - 1] then hold the new curve and colorSet() the colours to draw it in; the editor
  // marks the view's new data and redraws it. False: nothing was written.
  bool idle(const Controls& controls, float* columns, int count);

  // The measurement itself, of the given seven values, into count columns. Columns beyond
  // 98.5 % of the width keep what they held.
  void measure(const float* params, float* columns, int count);

  // 1 while the filter is switched on, else 0 (the view's colour set).
  int colorSet() const { return colors; }
  // The seven values of the latest measurement.
  const float* parameters() const { return cache; }

 private:
  // The seven values a measurement would use now.
  void wanted(const Controls& controls, float* out) const;

  struct Read {
    float x;  // j / 16384
    int bin;  // the spectrum bin of the mapped frequency
  };

  std::shared_ptr<const VGlobalCoeffs> coeffs;
  std::unique_ptr<VFilter> filter;
  std::unique_ptr<RealFft> fft;
  std::vector<float> impulse;
  Lumafern::Utility::CExpMapper mapper;
  // The reads whose bin differs from the one before: the frequencies never change, so they are
  // mapped once.
  std::vector<Read> reads;
  float cache[kNumParams] = {0.0f, 1.0f, 0.0f, 0.3131313f, 0.0101010f, 0.0f, 1.0f};
  int plotCounter = 0;
  int colors = 0;
};
