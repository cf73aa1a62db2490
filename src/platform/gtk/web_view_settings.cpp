#include "platform/gtk/web_view_settings.hpp"

#include <string_view>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {
namespace {

// The engine's own identifiers. The Storage API is off by default in this engine; the
// clipboard's is on, and named so that a build with it off still gives the pages readText.
constexpr std::string_view kFeatures[] = {"StorageAPI", "StorageAPIEstimate", "AsyncClipboardAPI"};

bool wanted(const char* identifier) {
  for (std::string_view feature : kFeatures) {
    if (identifier != nullptr && feature == identifier) {
      return true;
    }
  }
  return false;
}

}  // namespace

void turn_on_web_platform_features(WebKitSettings* settings) {
  // Without the engine's WebRTC built in this only sets the flag; the pages see no
  // RTCPeerConnection either way then.
  webkit_settings_set_enable_webrtc(settings, TRUE);
  OwnedPtr<WebKitFeatureList, webkit_feature_list_unref> all(webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(all.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(all.get(), i);
    if (wanted(webkit_feature_get_identifier(feature))) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
}

}  // namespace vornik::platform::gtk
