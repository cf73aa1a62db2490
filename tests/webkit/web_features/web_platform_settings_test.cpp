// The engine settings the program's window turns on beyond the engine's defaults, read back from
// the real window's view.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/program_window.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

// Nothing when this engine has no feature of that identifier.
std::optional<bool> feature_enabled(WebKitSettings* settings, const std::string& identifier) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  // Stays empty unless an identifier matches, which keeps a feature the engine lacks apart from
  // one that is switched off.
  std::optional<bool> enabled;
  for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(all, i);
    if (identifier == webkit_feature_get_identifier(feature)) {
      enabled = webkit_settings_get_feature_enabled(settings, feature) != FALSE;
    }
  }
  // Released only after the loop, since the features belong to the list.
  webkit_feature_list_unref(all);
  return enabled;
}

TEST(WebPlatformSettings, CallsAreOnWithTheEnginesPortRange) {
  ProgramWindow program;
  WebKitSettings* settings = webkit_web_view_get_settings(program.view());
  EXPECT_TRUE(webkit_settings_get_enable_webrtc(settings));
  // A fresh settings object supplies the engine's own default to compare with, so no range is
  // written down here. It owns the string it returns and must live until the comparison is done.
  WebKitSettings* defaults = webkit_settings_new();
  EXPECT_STREQ(webkit_settings_get_webrtc_udp_ports_range(settings),
               webkit_settings_get_webrtc_udp_ports_range(defaults));
  g_object_unref(defaults);
}

class EngineFeature : public ::testing::TestWithParam<const char*> {};

TEST_P(EngineFeature, IsOn) {
  ProgramWindow program;
  // Comparing the optional with true fails both for a feature that is off and for one the engine
  // does not know.
  EXPECT_EQ(feature_enabled(webkit_web_view_get_settings(program.view()), GetParam()), true);
}

// Each identifier also becomes the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Features, EngineFeature,
                         ::testing::Values("StorageAPI", "StorageAPIEstimate", "AsyncClipboardAPI"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
}  // namespace vornik
