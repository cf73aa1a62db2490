/*
 * Starts from the struct's defaults and overrides only what the window's settings, software
 * rendering or the engine's feature list decide.
 */
#include "window/view_features.hpp"

namespace vornik {

ViewFeatures view_features(const shell::WindowSettings& settings, bool software_rendering) {
  ViewFeatures features;
  features.developer_tools = settings.devtools;
  features.hardware_acceleration = !software_rendering;
  features.web_gl = !software_rendering;
  features.engine_features = {"StorageAPI", "StorageAPIEstimate", "AsyncClipboardAPI"};
  return features;
}

}  // namespace vornik
