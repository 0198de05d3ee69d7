#pragma once
// What the parameter texts need beyond the settings: the filter that names the types, the
// cutoff-text mapper and the coefficient table the cutoff's text reads, and the type named
// through kCmdFilterTypeToName.
#include <atomic>
#include <memory>

#include "engine/Relaxed.h"
#include "filter/CExpMapper.h"

class VFilter;
class VGlobalCoeffs;

struct ParamTexts {
  ParamTexts();
  ~ParamTexts();
  ParamTexts(const ParamTexts&) = delete;
  ParamTexts& operator=(const ParamTexts&) = delete;

  // Builds a table for the rate and swaps it in; the one it replaces is kept until the next
  // rebuild, so a text being formed on another thread never reads freed memory.
  void rebuildCutoffTable(float rate);
  const VGlobalCoeffs* retiredCutoffTable() const { return retiredTable_; }

  std::unique_ptr<VFilter> typeNamer;  // names filter types only
  Lumafern::Utility::CExpMapper cutoffMapper{21.5332f, 14700.0f, 0.0f};
  std::atomic<VGlobalCoeffs*> cutoffTable{nullptr};
  vortrel::Relaxed<float> typeToName{0.0f};  // kCmdFilterTypeToName

 private:
  VGlobalCoeffs* retiredTable_ = nullptr;
};
