#include "editor/TypedValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/ParamIndex.h"
#include "engine/SafeIndex.h"
#include "engine/VortrelDSP.h"

namespace {

using vortrel::truncL;

// Typed note names of the synced rate and the value each sets, in the order they are looked
// for: the first that occurs anywhere in the text wins, so "1/256" comes before "1/2", and
// dotted or triplet marks are not looked at ("1/4 t" is "1/4").
struct RateName {
  const char* name;
  int step;  // value = step / 14 (every third row of the rate names)
};
constexpr RateName kRateNames[] = {
    {"16 bar", 0}, {"8 bar", 1}, {"4 bar", 2}, {"2 bar", 3}, {"bar", 4},   {"1/256", 12}, {"1/2", 5},
    {"1/4", 6},    {"1/8", 7},   {"1/16", 8},  {"1/32", 9},  {"1/64", 10}, {"1/128", 11}, {"fast", 13},
};
constexpr float kRateStep = 0.0714285746f;        // 1 / 14
constexpr float kRateThirdStep = 0.02380952425f;  // 1 / 42: one row of the rate names

float syncedRate(const char* text, float n) {
  const std::string typed(text);
  const std::locale locale;
  for (const RateName& r : kRateNames)
    if (ci_find_substr(typed, r.name, locale) >= 0) return static_cast<float>(r.step) * kRateStep;
  if (n == 0.0f) return 0.0f;
  // A bare number counts rows: 3n rounded, of 42.
  return static_cast<float>(truncL(3.0f * n + 0.5f)) * kRateThirdStep;
}

// (n / 440) ^ (1/4); a negative number has no real root and takes the slowest rate.
float freeRate(float n) {
  if (!(n > 0.0f)) return 0.0f;
  return std::sqrt(std::sqrt(n * 0.0022727272f));
}

// The value j / 65536 whose displayed frequency is nearest to hz; the first of equals wins.
// The search starts from an infinite distance, so any typed frequency finds a value.
float frequencySearch(int tag, float hz, const TypedValueSource& source) {
  const double target = std::clamp(static_cast<double>(hz), -1.0e9, 1.0e9);
  double best = std::numeric_limits<double>::infinity();
  int bestJ = 0;
  for (int j = 0; j < 65536; j++) {
    const double d = std::fabs(static_cast<double>(source.displayedHz(tag, j / 65536.0f)) - target);
    if (d < best) {
      best = d;
      bestJ = j;
    }
  }
  return bestJ / 65536.0f;
}

bool isDepthParam(int tag) { return tag >= kParamDepthCut && tag <= kParamDepthVar; }

}  // namespace

TypedValueSource typedValueSourceOf(LfoDSP& dsp) {
  TypedValueSource source;
  source.freeRunning = dsp.getParameter(kParamBpmSync) <= 0.5f;
  source.displayedHz = [&dsp](int tag, float value) { return dsp.displayedHz(tag, value); };
  return source;
}

std::optional<float> parseTypedValue(int tag, const char* text, const TypedValueSource& source) {
  if (tag < 0 || !text) return std::nullopt;
  float n = static_cast<float>(std::atof(text));
  if (n != n) n = 0.0f;  // "nan" reads as no number

  float value;
  if (std::strchr(text, '%')) {
    value = n * 0.01f;
  } else if (tag == kParamRate) {
    value = source.freeRunning ? freeRate(n) : syncedRate(text, n);
  } else if (tag == kParamSwing || tag == kParamPwm || isDepthParam(tag)) {
    value = n * 0.005f + 0.5f;  // per cent, from -100 to 100
  } else if (tag == kParamPhase) {
    value = n / 360.0f;
  } else if (tag == kParamCutoff || tag == kParamXovFreq) {
    if (!source.displayedHz) return std::nullopt;
    value = frequencySearch(tag, n, source);
  } else if (isLaneGraphParam(tag)) {
    value = (n - 1.0f) / 11.0f;  // graph 1 to 12
  } else if (tag == kParamTiming) {
    value = n / 8192.0f + 0.5f;  // samples
  } else if (tag == kCmdGridSize) {
    value = (n - 1.0f) / 15.0f;
  } else if (tag == kCmdCcNumber) {
    value = n / 128.0f;
  } else {
    value = n * 0.01f;
  }
  return vortrel::clamp01(value, 0.0f);
}

long ci_find_substr(const std::string& text, const std::string& part, const std::locale& locale) {
  if (part.size() > text.size()) return -1;
  const auto& ctype = std::use_facet<std::ctype<char>>(locale);
  const auto at = std::search(text.begin(), text.end(), part.begin(), part.end(),
                              [&ctype](char a, char b) { return ctype.toupper(a) == ctype.toupper(b); });
  return at == text.end() && !part.empty() ? -1 : static_cast<long>(at - text.begin());
}

void popupTextFromDisplay(const char* display, char (&text)[kPopupTextSize]) {
  text[0] = 0;
  if (!display) return;
  const std::size_t end = std::strcspn(display, "(");
  std::size_t start = 0;
  while (start < end) {
    const char c = display[start];
    if ((c >= '0' && c <= '9') || std::strchr("+,-./", c)) break;
    start++;
  }
  const std::size_t n = std::min(end - start, kPopupTextSize - 1);
  std::memcpy(text, display + start, n);
  text[n] = 0;
}
