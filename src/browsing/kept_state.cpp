/*
 * Turns the window's habits into JSON text and back, and fits a kept size to a monitor. Reading
 * starts from the defaults and replaces an item only when its value passes its own checks. The
 * keys written and the keys read must stay the same, or a habit is silently lost.
 */
#include "browsing/kept_state.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace vornik {
namespace {

using nlohmann::json;

std::optional<int> side(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  // An unsigned number too large for long long turns negative here and fails the range check.
  auto value = it->get<long long>();
  if (value < 1 || value > kLargestKeptSide) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

bool flag(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

KeptState read_kept_state(std::string_view text) {
  KeptState state;
  // Without exceptions a broken text gives a discarded value, which is no object.
  json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    return state;
  }
  auto window = document.find("window");
  if (window != document.end() && window->is_object()) {
    auto width = side(*window, "width");
    auto height = side(*window, "height");
    // One good side alone is not used: a size needs both.
    if (width && height) {
      state.window_size = KeptSize{*width, *height};
    }
    state.maximized = flag(*window, "maximized");
    state.fullscreen = flag(*window, "fullscreen");
  }
  auto zoom = document.find("zoom");
  if (zoom != document.end() && zoom->is_number()) {
    state.zoom = zoom_level_from(zoom->get<double>()).value_or(kActualSize);
  }
  return state;
}

std::string write_kept_state(const KeptState& state) {
  json window = {{"maximized", state.maximized}, {"fullscreen", state.fullscreen}};
  if (state.window_size) {
    window["width"] = state.window_size->width;
    window["height"] = state.window_size->height;
  }
  json document = {{"window", window}, {"zoom", state.zoom}};
  return document.dump(2) + "\n";
}

KeptSize fit_window_size(KeptSize kept, KeptSize monitor, KeptSize minimum) {
  KeptSize fitted = kept;
  if (monitor.width > 0) {
    fitted.width = std::min(fitted.width, monitor.width);
  }
  if (monitor.height > 0) {
    fitted.height = std::min(fitted.height, monitor.height);
  }
  // The minimum comes last so that it wins: kept 800, monitor 300, minimum 400 gives 300, then
  // 400.
  fitted.width = std::max(fitted.width, minimum.width);
  fitted.height = std::max(fitted.height, minimum.height);
  return fitted;
}

}  // namespace vornik
