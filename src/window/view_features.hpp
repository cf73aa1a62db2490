#pragma once

// What the engine lets a window's pages do, decided once for every view.

#include <string_view>
#include <vector>

#include "shell/shell.hpp"

namespace vornik {

struct ViewFeatures {
  bool developer_tools = false;
  // Scripts may call window.open without a click: the window's new-window rule decides what
  // becomes of it, and the program never opens a second window.
  bool scripts_open_windows = true;
  bool web_rtc = true;
  // Without a GPU the view composites nothing and WebGL is off, so that no software GL runs.
  bool hardware_acceleration = true;
  bool web_gl = true;
  // The engine's own identifiers of features that are off by default in some builds: the
  // Storage API and its estimate, and the asynchronous clipboard (named so that a build with
  // it off still gives pages readText).
  std::vector<std::string_view> engine_features;
};

ViewFeatures view_features(const shell::WindowSettings& settings, bool software_rendering);

}  // namespace vornik
