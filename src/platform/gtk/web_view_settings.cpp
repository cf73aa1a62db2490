/*
 * Builds a fresh settings object from the core's choices and hands its ownership to the caller.
 * Plain switches are set first, then the engine features that have no setter used here are matched
 * by identifier.
 */
#include "platform/gtk/web_view_settings.hpp"

#include <algorithm>
#include <string_view>

namespace vornik::platform::gtk {
namespace {

void turn_on_engine_features(WebKitSettings* settings, const ViewFeatures& features) {
  // The list owns its features, so it has to outlive the loop's use of them.
  OwnedPtr<WebKitFeatureList, webkit_feature_list_unref> all(webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(all.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(all.get(), i);
    const char* identifier = webkit_feature_get_identifier(feature);
    // Walking the engine's list means a wanted name it lacks simply never matches. Features not
    // asked for keep the engine's default; none is turned off.
    if (identifier != nullptr &&
        std::find(features.engine_features.begin(), features.engine_features.end(),
                  std::string_view(identifier)) != features.engine_features.end()) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
}

}  // namespace

ObjectPtr<WebKitSettings> make_view_settings(const ViewFeatures& features) {
  ObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), features.developer_tools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(),
                                                                features.scripts_open_windows);
  webkit_settings_set_enable_webrtc(settings.get(), features.web_rtc);
  // Only a refusal is written; otherwise the engine's default policy stands.
  if (!features.hardware_acceleration) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  webkit_settings_set_enable_webgl(settings.get(), features.web_gl);
  turn_on_engine_features(settings.get(), features);
  return settings;
}

}  // namespace vornik::platform::gtk
