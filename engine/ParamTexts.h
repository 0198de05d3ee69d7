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

  // Swaps in the table for the cutoff's text when it is another one; the one it replaces is
  // kept until the next swap, so a text being formed on another thread never reads freed memory.
  void useCutoffTable(std::shared_ptr<const VGlobalCoeffs> table);
  const VGlobalCoeffs* retiredCutoffTable() const { return retiredTable_.get(); }

  std::unique_ptr<VFilter> typeNamer;  // names filter types only
  Lumafern::Utility::CExpMapper cutoffMapper{21.5332f, 14700.0f, 0.0f};
  std::atomic<const VGlobalCoeffs*> cutoffTable{nullptr};
  vortrel::Relaxed<float> typeToName{0.0f};  // kCmdFilterTypeToName

 private:
  std::shared_ptr<const VGlobalCoeffs> currentTable_, retiredTable_;
};
