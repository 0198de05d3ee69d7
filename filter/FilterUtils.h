#pragma once

// Small filter classes kept with the filter module. Nothing in the plug-in calls
// them at the moment.

class TovinSVF {
 public:
  TovinSVF(float, int);

  float state[6];
  float settings[7];
};

// Second-order allpass in z^2: (coef + z^-2) / (1 + coef z^-2).
class CAllPassFilter {
 public:
  explicit CAllPassFilter(float coefficient);
  float process(float x);

  float coef;
  float xHist[3];
  float yHist[3];
};

class CAllPassFilterCascade {
 public:
  // Builds n sections; with n < 1 there are none and process() passes x through.
  CAllPassFilterCascade(const float* coefs, int n);
  ~CAllPassFilterCascade();
  CAllPassFilterCascade(const CAllPassFilterCascade&) = delete;
  CAllPassFilterCascade& operator=(const CAllPassFilterCascade&) = delete;
  float process(float x);

  CAllPassFilter** sections;
  int count;
};

// Half-band low-pass 0.5 (A(z^2) + z^-1 B(z^2)) of the given order (4..12, even).
class CHalfBandFilter {
 public:
  CHalfBandFilter(int order, bool steep);
  ~CHalfBandFilter();
  CHalfBandFilter(const CHalfBandFilter&) = delete;
  CHalfBandFilter& operator=(const CHalfBandFilter&) = delete;
  float process(float x);

  CAllPassFilterCascade* cascadeA;
  CAllPassFilterCascade* cascadeB;
  float oldOut;
};
