#include "filter/VGlobalCoeffs.h"

#include <cmath>
#include <mutex>
#include <vector>

std::atomic<float> VGlobalCoeffs::svf1Hz{0.0f};
std::atomic<float> VGlobalCoeffs::svf10Hz{0.0f};

namespace {

struct SharedEntry {
  float reference, rate;
  std::shared_ptr<const VGlobalCoeffs> table;
  unsigned long lastUse;
};

// The tables of the process. Tables no object holds any more stay for the next open, the
// most recently used few of them only, so that a host trying many rates does not pile them up.
struct SharedTables {
  static constexpr int kIdleKept = 3;
  std::mutex mutex;
  std::vector<SharedEntry> entries;
  unsigned long uses = 0;
  long builds = 0;

  void dropIdleBeyondKept() {
    for (;;) {
      int idle = 0;
      size_t oldest = entries.size();
      for (size_t i = 0; i < entries.size(); ++i) {
        // Only this list holds it, and a new holder can come only through the list's lock.
        if (entries[i].table.use_count() != 1) continue;
        idle++;
        if (oldest == entries.size() || entries[i].lastUse < entries[oldest].lastUse) oldest = i;
      }
      if (idle <= kIdleKept) return;
      entries.erase(entries.begin() + static_cast<long>(oldest));
    }
  }
};

SharedTables& sharedTables() {
  static SharedTables tables;
  return tables;
}

}  // namespace

std::shared_ptr<const VGlobalCoeffs> VGlobalCoeffs::shared(float reference, float rate) {
  SharedTables& tables = sharedTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  const unsigned long use = ++tables.uses;
  for (SharedEntry& e : tables.entries) {
    if (e.reference != reference || e.rate != rate) continue;
    e.lastUse = use;
    return e.table;
  }
  // init writes every field, so the memory is not zeroed first.
  std::shared_ptr<VGlobalCoeffs> table(new VGlobalCoeffs);
  table->init(reference, rate);
  tables.builds++;
  tables.entries.push_back({reference, rate, table, use});
  tables.dropIdleBeyondKept();
  return table;
}

long VGlobalCoeffs::sharedBuilds() {
  SharedTables& tables = sharedTables();
  std::lock_guard<std::mutex> lock(tables.mutex);
  return tables.builds;
}

void VGlobalCoeffs::init(float reference, float rate) {
  sampleRate = rate;
  const double inv = 1.0 / (double)rate;
  svf10Hz = (float)(2.0 * std::sin(10.0 * M_PI * inv));
  svfOneHz = (float)(2.0 * std::sin(M_PI * inv));
  svf1Hz = svfOneHz;

  // Period of MIDI note 0 in samples (the reference is MIDI note 69).
  const double p0 = (double)rate / (0.018581361171917516 * (double)reference);

  for (int j = 0; j < kRows; ++j) {
    const double x = std::exp2((j - 8192) * 0.0013020833333333333 - 5.75) * (double)reference / (double)rate;
    const double w = x + 0.5 - std::fabs(x - 0.5);  // min(2x, 1)
    const double h = w * 0.5;
    const double rL = j * 4.883011190233977e-05;   // 1.2 j / 24575
    const double rK = j * 0.00019532044760935908;  // 4.8 j / 24575

    const float A =
        (float)((((-0.804216013079497 * w + 7.348410539666077) * h + 1.263955430638294) * h + 2.4467465842116107) * h);
    const float invA = (float)(1.0 / ((double)A + 1.0));
    ladder[j].resK = (float)rK;
    ladder[j].c = (0.29f * A - 1.0f) * invA;
    ladder[j].a = A * invA;
    ladder[j].b = (0.29f * A) * invA;

    const double s = std::sin(M_PI * std::fmin(w / 4.0, 0.5));
    svf[j].f = (float)(2.0 * s);
    svf[j].resDamp = (float)(2.0 - 2.0 * std::pow(rL, 0.25));
    svf[j].maxDamp = (float)(2.0 * s > 0.0 ? std::fmin(1.0 / s - s, 2.0) : 2.0);
    svf[j].resComp = (float)(1.0 / (1.0 + rK));

    halfW[j] = (float)h;

    const double e = (double)(24575 - j);
    hold[j].resCurve = (float)std::exp2(e * e * 3.6428025156035094e-08);
    hold[j].w = (float)w;

    delay[j].period = (float)std::fmin(2.0 / w + 1.0, p0);
    delay[j].resLin = (float)rL;
    delay[j].resInv = (float)(1.0 / (1.0 + rL));
    delay[j].tanHalfPiW = (float)std::fmin(std::tan(M_PI * w / 2.0), M_PI / 2.0);
  }
}
