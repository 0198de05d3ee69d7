#include "filter/VStrings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace strings {

namespace {
constexpr int kWidth = 8;  // characters, sign and point included
}

void float2string(float value, char* text) {
  const double v0 = value;
  // Positive values get at most 7 integer digits and negative ones 6 (the sign
  // takes a place): anything longer would lose its leading digits, so it is
  // shown as "Huge!" like the values past the range.
  if (value != value || (v0 >= 0.0 && v0 >= 10000000.0) || (v0 < 0.0 && v0 <= -1000000.0)) {
    std::strcpy(text, "Huge!");
    return;
  }
  const bool negative = v0 < 0.0;
  const double v = std::fabs(v0);
  int used = negative ? 3 : 2;

  char digits[kWidth];
  int count = 0;
  const double I = std::floor(v);
  digits[count++] = (char)('0' + (int)std::fmod(I, 10.0));
  double scale = 1.0;
  for (;;) {
    scale *= 0.1;
    const double part = I * scale;
    if (!(part >= 1.0) || used >= kWidth) break;
    digits[count++] = (char)('0' + (int)std::fmod(part, 10.0));
    ++used;
  }

  int pos = 0;
  if (negative) text[pos++] = '-';
  while (count > 0) text[pos++] = digits[--count];
  text[pos++] = '.';

  if (used < kWidth) {
    const int fraction = kWidth - used;
    double m = std::fmod(v, 1.0) * std::pow(10.0, fraction);
    for (int k = fraction - 1; k >= 0; --k) {
      int d = 0;
      if (m > 0.0) {
        d = (int)std::fmod(m, 10.0);
        m *= 0.1;
      }
      text[pos + k] = (char)('0' + d);
    }
    pos += fraction;
  }
  text[pos] = '\0';
}

void dB2string(float value, char* text) {
  if (value > 0.0f)
    float2string((float)(20.0 * std::log10((double)value)), text);
  else
    std::strcpy(text, "-oo");
}

void Hz2string(float samples, char* text) {
  if (samples != 0.0f)
    float2string(44100.0f / samples, text);
  else
    std::strcpy(text, "0.000000");
}

void ms2string(float samples, char* text) { float2string((float)(samples * 0.022675736961451247), text); }

void long2string(long value, char* text) {
  if (value >= 100000000) {
    std::strcpy(text, "Huge!");
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%7ld", value);
  std::memcpy(text, buf, kWidth);
  text[kWidth] = '\0';
}

}  // namespace strings
