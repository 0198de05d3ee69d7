// The shared index set: host parameters 0-69, editor commands and engine notifications from 70.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/LFOGUI.h"
#include "engine/SafeIndex.h"
#include "engine/VortrelDSP.h"
#include "filter/CExpMapper.h"
#include "filter/VFilter.h"
#include "filter/VGlobalCoeffs.h"

const char* const LFOParamNames[12] = {"Rate", "Swing", "Phase", "PWM",     ">cut",   ">res",
                                       ">vol", ">pan",  ">var",  "BPMSync", "Dotted", "Triplet"};

// clang-format off
const char* const LFOTimes[39] = {
    "16 bar", "12 bar", "8 bar t", "8 bar",  "6 bar",  "4bar t",  "4 bar",  "3 bar",  "2bar t",  "2 bar",
    "1.5 bar", "bar t", "bar",     "1/2.",   "1/2 t",  "1/2",     "1/4.",   "1/4 t",  "1/4",     "1/8.",
    "1/8 t",  "1/8",    "1/16.",   "1/16 t", "1/16",   "1/32.",   "1/32 t", "1/32",   "1/48.",   "1/48 t",
    "1/64",   "1/64.",  "1/64 t",  "1/128",  "1/128.", "1/128 t", "1/256",  "1/256.", "1/256 t"};

const char* const WarpNames[18] = {"1/16", "1/8",  "1/4",  "1/3",  "3/8", "1/2", "2/3", "3/4", "1x ",
                                   "1.25", "1.33", "1.5x", "1.66", "2x ", "3x ", "4x ", "8x ", "16x"};

const double multtimes[18] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0,
                              1.25,     4.0 / 3, 1.5,     5.0 / 3, 2.0,     3.0,     4.0,     8.0,     16.0};

namespace {

const float kGraphStep = 0.09090909f;  // one graph number as a parameter value

using vortrel::truncL;

int clampInt(long v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : static_cast<int>(v)); }

// Index of a warp value into WarpNames, unclamped: a value out of range reads "??".
long warpIndex(float v) { return truncL(v * 16.9999f + 0.5f); }

// Graph number of a parameter value, held to the twelve graphs.
int graphOf(float v) { return clampInt(truncL(v * 11.0f + 0.5f), 0, kNumEnvs - 1); }

void int5(long n, char* text) { LfoDSP::Int2string(n, text); }

void bipolar(float v, char* text) { int5(truncL(v * 200.0f + 0.5f) - 100, text); }

const char* onOff(bool on) { return on ? "ON " : "OFF"; }

float xovFrequency(float v) {
  float f = std::exp(std::log(20.0f) + 6.9077549f * v);
  if (!(f >= 20.0f)) f = 20.0f;
  if (f > 20000.0f) f = 20000.0f;
  return f;
}
// clang-format on

}  // namespace

void LfoDSP::copyText(char* dst, const char* src) {
  if (!dst) return;
  size_t n = std::strlen(src);
  if (n > static_cast<size_t>(kTextBound - 1)) n = kTextBound - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

void LfoDSP::getRateName(float rateValue, char* text) {
  long g = truncL(42.0f * rateValue);
  if (g < 0) g = 0;
  if (g % 3 == 2 && !lfo.triplet) g--;
  if (g % 3 == 1 && !lfo.dotted) g--;
  if (g > 38)
    std::strcpy(text, "fast");
  else
    std::strcpy(text, LFOTimes[g]);
}

// ---------------------------------------------------------------------------------------------

void LfoDSP::setParameter(VstInt32 index, float value) {
  // A NaN or infinite value carries no setting; storing it would poison every reader.
  if (!std::isfinite(value)) return;
  const float v = value;

  if (index >= 0 && index <= 8) {
    switch (index) {
      case 0:
        lfo.rate = v;
        setFreeLFOTime();
        break;
      case 1: lfo.swing = v; break;
      case 2: lfo.phaseOffset = v; break;
      case 3: lfo.pwm = v; break;
      case 4: lfo.amtCut = v; break;
      case 5: lfo.amtRes = v; break;
      case 6: lfo.amtVol = v; break;
      case 7: lfo.amtPan = v; break;
      case 8: lfo.amtVar = v; break;
    }
    setParameter(84, 11.0f);
    return;
  }
  if (index >= 9 && index <= 11) {
    if (index == 9) lfo.freeRunning = (v != 1.0f);
    if (index == 10) lfo.dotted = (v != 0.0f);
    if (index == 11) lfo.triplet = (v != 0.0f);
    setParameter(0, getParameter(0));
    setParameter(84, 11.0f);
    return;
  }
  if (index >= 21 && index <= 25) {
    laneGraph[index - 21] = static_cast<int8_t>(graphOf(v));
    return;
  }
  if (index >= 26 && index <= 37) {
    const int g = index - 26;
    if (g == shownGraph) {
      setParameter(92, v);
      return;
    }
    lfo.warp[g] = v;
    speedMult[g] = multtimes[vortrel::warpIndex(v)];
    return;
  }
  if (index >= 42 && index <= 65) {
    const int i = index - 42;
    if (!firstBlockDone) {
      keptPointParams[i] = v;
      return;
    }
    const int k = i / 3;
    const int r = i % 3;
    const int count = envCount[0];
    const bool countInStore = count >= 0 && count < kMaxEnvPoints;
    if (r == 0) {
      envLevel[0][k] = 1.0 - v;
      if (k == 0 && countInStore) envLevel[0][count] = 1.0 - v;
      if (k == count) envLevel[0][0] = 1.0 - v;
    } else if (r == 1) {
      if (k == 0 || k >= count) return;
      double p = v * 65536.0;
      if (p > envPos[0][k + 1]) p = envPos[0][k + 1];
      if (p < envPos[0][k - 1]) p = envPos[0][k - 1];
      envPos[0][k] = p;
    } else {
      if (k >= count) return;
      envCurve[0][k] = vortrel::clamp01(v, 0.0f);
    }
    renderRequest0 = 1;
    if (gui()) gui()->setParameter(86, 1.0f);
    return;
  }

  switch (index) {
    case 12: fCutoff = v; break;
    case 13: fReso = v; break;
    case 14:
      fOnOff = v;
      // The switch is a byte: int(v + 0.5) kept modulo 256, as a byte assignment keeps it.
      filterOn = static_cast<uint8_t>(truncL(v + 0.5f));
      break;
    case 15: fDrive = v; break;
    case 16:
      // Held to 0..1 as a loaded chunk holds it: outside it the pan and volume smoothing
      // coefficient turns negative or above 2 and the smoothed values run away.
      smooth = vortrel::clamp01(v, 0.0f);
      break;
    case 17: {
      const bool wasEnv = envMode;
      noteRetrig = (v >= 0.25f);
      envMode = (v >= 0.75f);
      envFinished = 0;
      if (!wasEnv && envMode) {
        for (int l = 0; l < kNumLanes; l++) {
          const int g = vortrel::graphIndex(laneGraph[l]);
          lfo.graphValue[g] = envTable[g][kEnvTableSize - 1];
        }
      }
      break;
    }
    case 18:
      gateMode = (v != 0.0f);
      lfo.gateOpen = (v == 0.0f);
      break;
    case 19: velToPW = (v != 0.0f); break;
    case 20: noteToRate = (v != 0.0f); break;
    case 38: lfo.lfoDepth = v; break;
    case 39: vfVar = v; break;
    case 40: vfMix = v; break;
    case 41:
      timing = v;
      timingOffset = v * 8192.0f - 4096.0f;
      trigPosLessOffset = trigPos - timingOffset * beatsPerSample;
      break;
    case 66:
      filType = v;
      setParameter(72, 1.0f);
      break;
    case 67: xovOn = (v != 0.0f); break;
    case 68: xovInv = (v != 0.0f); break;
    case 69:
      xovFreq = vortrel::clamp01(v, 0.0f);
      designCrossover(engineRate, false);
      break;
    case 71: scratchFilType = v; break;
    case 73: noteToCutoff = (v != 0.0f); break;
    case 74:
      anchor = (v != 0.0f);
      if (!anchor) setFreeLFOTime();
      break;
    case 75: copyEnv(shownGraph); break;
    case 76:
      if (v > 999.0f) {
        for (int g = 0; g < kNumEnvs; g++) pasteEnv(g);
      } else {
        pasteEnv(shownGraph);
      }
      break;
    case 77:
      if (v >= 0.5f && gui()) {
        std::strncpy(handoverPath, gui()->pathBuffer, kPathBufferSize - 1);
        handoverPath[kPathBufferSize - 1] = 0;
        LoadShape();
        setParameter(85, 0.0f);
        RenderEnvsInCaseGUIClosed(false);
      }
      break;
    case 78: {
      const int g = graphOf(v);
      if (g != shownGraph) {
        shownGraph = static_cast<int8_t>(g);
        setParameter(85, 0.0f);
        RenderEnvsInCaseGUIClosed(false);
      }
      break;
    }
    case 79: gridSize = v; break;
    case 80:
      // Stored as a byte (modulo 256); only 1-127 send, 0 and 128-255 read " off ".
      ccNumber = static_cast<uint8_t>(truncL(v * 128.0f + 0.5f));
      break;
    case 83:
      if (v >= 0.5f && gui()) {
        std::strncpy(handoverPath, gui()->pathBuffer, kPathBufferSize - 1);
        handoverPath[kPathBufferSize - 1] = 0;
        LoadPreset();
      }
      break;
    case 92: {
      const int g = vortrel::graphIndex(shownGraph);
      lfo.warp[g] = vortrel::clamp01(v, 0.0f);
      speedMult[g] = multtimes[vortrel::warpIndex(lfo.warp[g])];
      break;
    }
    case 93:
    case 94:
    case 95:
    case 96:
    case 97: {
      const int lane = index - 93;
      // Byte arithmetic, then held to the twelve graphs.
      const int8_t stepped = static_cast<int8_t>(static_cast<uint8_t>(laneGraph[lane] + truncL(v)));
      laneGraph[lane] = static_cast<int8_t>(vortrel::graphIndex(stepped));
      setParameter(21 + lane, laneGraph[lane] * kGraphStep);
      break;
    }
    case 100: ccLock = (v != 0.0f); break;
    case 103: latchMode = v > 0.5f ? 1 : 0; break;
    case 104: latchMode = v > 0.5f ? 2 : 0; break;
    case 108: saveMIDIFile(static_cast<int>(truncL(v + 0.5f))); break;
    case 110: ConvertBufferToFlex(vortrel::graphIndex(shownGraph)); break;
    default:
      // 70, 72, 81, 82, 84-91, 98, 99, 101, 102, 105-107, 109, 111 and up: notifications and
      // indices the engine does not act on.
      break;
  }
}

float LfoDSP::getParameter(VstInt32 index) {
  if (index >= 26 && index <= 37) return lfo.warp[index - 26];
  if (index >= 21 && index <= 25) return laneGraph[index - 21] * kGraphStep;
  if (index >= 42 && index <= 65) {
    const int i = index - 42;
    if (!firstBlockDone) return keptPointParams[i];
    const int k = i / 3;
    switch (i % 3) {
      case 0: return static_cast<float>(1.0 - envLevel[0][k]);
      case 1: return static_cast<float>(envPos[0][k] / 65536.0);
      default: return static_cast<float>(envCurve[0][k]);
    }
  }
  switch (index) {
    case 0: return lfo.rate;
    case 1: return lfo.swing;
    case 2: return lfo.phaseOffset;
    case 3: return lfo.pwm;
    case 4: return lfo.amtCut;
    case 5: return lfo.amtRes;
    case 6: return lfo.amtVol;
    case 7: return lfo.amtPan;
    case 8: return lfo.amtVar;
    case 9: return lfo.freeRunning ? 0.0f : 1.0f;
    case 10: return lfo.dotted ? 1.0f : 0.0f;
    case 11: return lfo.triplet ? 1.0f : 0.0f;
    case 12: return fCutoff;
    case 13: return fReso;
    case 14: return fOnOff;
    case 15: return fDrive;
    case 16: return smooth;
    case 17: return envMode ? 1.0f : (noteRetrig ? 0.5f : 0.0f);
    case 18: return gateMode ? 1.0f : 0.0f;
    case 19: return velToPW ? 1.0f : 0.0f;
    case 20: return noteToRate ? 1.0f : 0.0f;
    case 38: return lfo.lfoDepth;
    case 39: return vfVar;
    case 40: return vfMix;
    case 41: return timing;
    case 66: return filType;
    case 67: return xovOn ? 1.0f : 0.0f;
    case 68: return xovInv ? 1.0f : 0.0f;
    case 69: return xovFreq;
    case 73: return noteToCutoff ? 1.0f : 0.0f;
    case 74: return anchor ? 1.0f : 0.0f;
    case 78: return shownGraph * kGraphStep;
    case 79: return gridSize;
    case 80: return ccNumber * 0.0078125f;
    case 92: return lfo.warp[vortrel::graphIndex(shownGraph)];
    case 100: return ccLock ? 1.0f : 0.0f;
    case 103: return latchMode == 1 ? 1.0f : 0.0f;
    case 104: return latchMode == 2 ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

void LfoDSP::getParameterLabel(VstInt32 index, char* label) {
  if (!label) return;
  std::strcpy(label, (index >= 42 && index <= 65) ? "%" : "  ");
}

void LfoDSP::getParameterName(VstInt32 index, char* text) {
  if (!text) return;
  char name[32];
  if (index >= 0 && index <= 11) {
    copyText(text, LFOParamNames[index]);
    return;
  }
  if (index >= 26 && index <= 37) {
    std::snprintf(name, sizeof(name), "Warp %02d", static_cast<int>(index - 25));
    copyText(text, name);
    return;
  }
  if (index >= 42 && index <= 65) {
    const int k = (index - 42) / 3;
    const int r = (index - 42) % 3;
    if (r == 0)
      std::snprintf(name, sizeof(name), "Point Y%d", k);
    else if (r == 1)
      std::snprintf(name, sizeof(name), "Point X%d", k);
    else
      std::snprintf(name, sizeof(name), "Curve  %d", k + 1);
    copyText(text, name);
    return;
  }
  const char* n = nullptr;
  switch (index) {
    case 12: n = "F.Cutoff"; break;
    case 13: n = "F.Reso"; break;
    case 14: n = "F.On Off"; break;
    case 15: n = "F.Drive"; break;
    case 16: n = "Smooth"; break;
    case 17: n = "In>Rerig"; break;
    case 18: n = "In>Gate"; break;
    case 19: n = "InVel>PW"; break;
    case 20: n = "In>Rate"; break;
    case 21: n = "LFOn>Fil"; break;
    case 22: n = "LFOn>Res"; break;
    case 23: n = "LFOn>Vol"; break;
    case 24: n = "LFOn>Pan"; break;
    case 25: n = "LFOn>Var"; break;
    case 38: n = "LFO Depth"; break;
    case 39: n = "VF Var"; break;
    case 40: n = "VF Mix"; break;
    case 41: n = "Timing"; break;
    case 66: n = "FilType"; break;
    case 67: n = "Xov On"; break;
    case 68: n = "Xov Inv"; break;
    case 69: n = "Xov Freq"; break;
    case 73: n = "In>Cutoff"; break;
    case 78: n = "Which Env"; break;
    case 80: n = "CC Out"; break;
    default: return;
  }
  copyText(text, n);
}

// Display text of the cutoff: table-driven types show the pitch row's frequency at the second
// table's rate, the state-variable types the mapper's frequency.
static void cutoffDisplay(LfoDSP& d, float c, char* text) {
  const long t = truncL(d.filType * 92.0f + 0.5f);
  if (t > 2) {
    float x = 8192.0f * c + 8192.0f;
    if (!(x >= 0.0f)) x = 0.0f;
    if (x > 24575.0f) x = 24575.0f;
    const int p = static_cast<int>(x + 0.5f);
    const VGlobalCoeffs* table = d.coeffs2.load();
    const float hz = table->sampleRate * table->halfW[p];
    std::snprintf(text, 32, "%5i", static_cast<int>(truncL(std::floor(hz + 0.5f))));
  } else {
    const float hz = d.cutoffTextMapper->setAndGetValue(c);
    std::snprintf(text, 32, "%5i", static_cast<int>(truncL(hz)));
  }
}

void LfoDSP::getParameterDisplay(VstInt32 index, char* text) {
  if (!text) return;
  char s[256];
  s[0] = 0;

  if (index >= 4 && index <= 8) {
    bipolar(getParameter(index), s);
  } else if (index >= 21 && index <= 25) {
    int5(laneGraph[index - 21] + 1, s);
  } else if (index >= 26 && index <= 37) {
    const long w = warpIndex(lfo.warp[index - 26]);
    std::strcpy(s, (w < 0 || w > 17) ? "??" : WarpNames[w]);
  } else if (index >= 42 && index <= 65) {
    const int k = (index - 42) / 3;
    const int r = (index - 42) % 3;
    if (r == 0)
      int5(100 - truncL(envLevel[0][k] * 100.0 + 0.5), s);
    else if (r == 1)
      int5(truncL(envPos[0][k] * 100.0 / 65536.0 + 0.5), s);
    else
      int5(truncL(envCurve[0][k] * 100.0 + 0.5), s);
  } else {
    switch (index) {
      case 0:
        if (lfo.freeRunning) {
          const float r2 = lfo.rate * lfo.rate;
          std::snprintf(s, sizeof(s), "%.03f Hz", static_cast<double>(r2 * r2 * 440.0f));
        } else {
          getRateName(lfo.rate, s);
        }
        break;
      case 1: bipolar(lfo.swing, s); break;
      case 2: int5(truncL(lfo.phaseOffset * 360.0f + 0.5f), s); break;
      case 3: int5(truncL(std::floor(lfo.pwm * 200.0f) - 100.0f), s); break;
      case 9: std::strcpy(s, lfo.freeRunning ? "Free" : "Beat"); break;
      case 10: std::strcpy(s, lfo.dotted ? "Yes " : "No  "); break;
      case 11: std::strcpy(s, lfo.triplet ? "Yes " : "No  "); break;
      case 12: cutoffDisplay(*this, fCutoff, s); break;
      case 13: std::snprintf(s, sizeof(s), "%3i", static_cast<int>(truncL(fReso * 100.0f))); break;
      case 14: std::strcpy(s, filterOn ? "FILT ON" : "FILT OFF"); break;
      case 15: int5(truncL(fDrive * 100.0f), s); break;
      case 16: int5(truncL(smooth * 100.0f), s); break;
      case 17: std::strcpy(s, envMode ? "Env" : (noteRetrig ? "Trig" : "OFF")); break;
      case 18: std::strcpy(s, onOff(gateMode)); break;
      case 19: std::strcpy(s, onOff(velToPW)); break;
      case 20: std::strcpy(s, onOff(noteToRate)); break;
      case 38: int5(truncL(lfo.lfoDepth * 100.0f + 0.5f), s); break;
      case 39: int5(truncL(vfVar * 100.0f), s); break;
      case 40: int5(truncL(vfMix * 100.0f), s); break;
      case 41: std::snprintf(s, sizeof(s), "%4i", static_cast<int>(truncL(std::floor(timingOffset)))); break;
      case 66:
      case 71:
        if (!typeNamer) return;
        typeNamer->getParamInInfo(2, filType, s);
        break;
      case 67: std::strcpy(s, onOff(xovOn)); break;
      case 68: std::strcpy(s, xovInv ? "HF_PROC" : "LF_PROC"); break;
      case 69: std::snprintf(s, sizeof(s), "%i", static_cast<int>(truncL(xovFrequency(xovFreq) + 0.5f))); break;
      case 72:
        if (typeNamer)
          typeNamer->getParamInInfo(5, filType, s);
        else
          std::strcpy(s, "init");
        break;
      case 73: std::strcpy(s, onOff(noteToCutoff)); break;
      case 78: std::snprintf(s, sizeof(s), "%i", shownGraph + 1); break;
      case 79: {
        long n = truncL(gridSize * 15.0f + 0.5f) + 1;
        std::snprintf(s, sizeof(s), "%2i", static_cast<int>(n < 2 ? 2 : n));
        break;
      }
      case 80:
        if (ccNumber == 0 || ccNumber > 127)
          std::strcpy(s, " off ");
        else
          int5(ccNumber, s);
        break;
      case 92: {
        const long w = warpIndex(lfo.warp[vortrel::graphIndex(shownGraph)]);
        std::strcpy(s, (w < 0 || w > 17) ? "??" : WarpNames[w]);
        break;
      }
      case 109:
        if (!typeNamer) return;
        typeNamer->getParamInInfo(2, scratchFilType, s);
        break;
      default: return;  // no text: leave the caller's buffer as it is
    }
  }
  copyText(text, s);
}

void LfoDSP::convertParameterValueToString(VstInt32 index, float value, char* text) {
  if (!text) return;
  const float v = value;
  char s[256];
  s[0] = 0;

  if ((index >= 1 && index <= 8) || index == 13 || index == 15 || index == 16 || (index >= 38 && index <= 40) ||
      index == 79 || index == 80 || index == 109) {
    // The display formula applied to v (80 and 109 show the stored values).
    if (index == 80 || index == 109) {
      getParameterDisplay(index, text);
      return;
    }
    switch (index) {
      case 2: int5(truncL(v * 360.0f + 0.5f), s); break;
      case 3: int5(truncL(std::floor(v * 200.0f) - 100.0f), s); break;
      case 13: std::snprintf(s, sizeof(s), "%3i", static_cast<int>(truncL(v * 100.0f))); break;
      case 15:
      case 16:
      case 39:
      case 40: int5(truncL(v * 100.0f), s); break;
      case 38: int5(truncL(v * 100.0f + 0.5f), s); break;
      case 79: {
        long n = truncL(v * 15.0f + 0.5f) + 1;
        std::snprintf(s, sizeof(s), "%2i", static_cast<int>(n < 2 ? 2 : n));
        break;
      }
      default: bipolar(v, s); break;  // 1, 4-8
    }
    copyText(text, s);
    return;
  }
  if (index >= 21 && index <= 25) {
    int5(truncL(std::round(v * 11.0f)) + 1, s);
  } else if (index >= 26 && index <= 37) {
    const long w = truncL(std::round(v * 16.9999f));
    std::strcpy(s, (w < 0 || w > 17) ? "??" : WarpNames[w]);
  } else if (index >= 42 && index <= 65) {
    if ((index - 42) % 3 == 0)
      int5(100 - truncL(v * 100.0f + 0.5f), s);
    else
      int5(truncL(v * 100.0f + 0.5f), s);
  } else {
    switch (index) {
      case 0:
        if (lfo.freeRunning) {
          const float r2 = v * v;
          std::snprintf(s, sizeof(s), "%.01f", static_cast<double>(r2 * r2 * 440.0f));
        } else {
          getRateName(v, s);
        }
        break;
      case 9: std::strcpy(s, v == 0.0f ? "Free" : "Beat"); break;
      case 10:
      case 11: std::strcpy(s, v == 0.0f ? "No  " : "Yes "); break;
      case 12: {
        const float hz = cutoffTextMapper->setAndGetValue(v);
        std::snprintf(s, sizeof(s), "%5i", static_cast<int>(truncL(hz)));
        break;
      }
      case 14: std::strcpy(s, truncL(v + 0.5f) != 0 ? "FILT ON" : "FILT OFF"); break;
      case 17: std::strcpy(s, v >= 0.75f ? "ENV" : (v >= 0.25f ? "Trig" : "OFF")); break;
      case 18:
      case 19:
      case 20:
      case 67:
      case 68:
      case 73: std::strcpy(s, v == 0.0f ? "OFF" : "ON "); break;
      case 41: int5(truncL(v * 8192.0f - 4095.5f), s); break;
      case 66:
      case 71:
        if (!typeNamer) return;
        typeNamer->getParamInInfo(2, v / 92.0f, s);
        break;
      case 69: std::snprintf(s, sizeof(s), "%i", static_cast<int>(truncL(xovFrequency(v) + 0.5f))); break;
      case 72:
        if (typeNamer)
          typeNamer->getParamInInfo(5, v / 96.0f, s);
        else
          std::strcpy(s, "init");
        break;
      case 78: std::snprintf(s, sizeof(s), "%i", static_cast<int>(truncL(std::round(v * 11.0f)) + 1)); break;
      default: return;  // 92 and indices without a text write nothing
    }
  }
  copyText(text, s);
}
