#pragma once
// How the plug-in tests reach a built bundle: loaded through its entry point by the test host,
// the test failing with the loader's reason when it does not load; and both deliverables as
// the parameter of a test, with their names as the cases' names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/VstHost.h"

namespace bundles {

// The built bundle `name` in the test host; null, with the calling test failed, when it does
// not load.
inline std::unique_ptr<vhost::Plugin> load(const std::string& name,
                                           const vhost::HostConfig& config = vhost::HostConfig()) {
  std::string error;
  auto plugin = vhost::Plugin::load(vhost::bundlePath(name), config, &error);
  if (!plugin) ADD_FAILURE() << name << " did not load: " << error;
  return plugin;
}

// A test run once for each deliverable; GetParam() is the bundle's name.
class BundleTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::unique_ptr<vhost::Plugin> load(const vhost::HostConfig& config = vhost::HostConfig()) {
    return bundles::load(GetParam(), config);
  }
};

inline const auto kBoth = ::testing::Values("Vortrel", "Vortrel_MFX");

// The case's name: the bundle's.
inline std::string nameOf(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

}  // namespace bundles

// Runs the parameterised suite once for each deliverable.
#define INSTANTIATE_FOR_BOTH_BUNDLES(suite) INSTANTIATE_TEST_SUITE_P(Bundles, suite, bundles::kBoth, bundles::nameOf)
