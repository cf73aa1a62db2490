#pragma once

// What the window keeps between runs: its size as the user left it, whether it was maximized
// or full screen, and the page zoom. Read back, anything that does not make sense is left at
// its default, each item on its own; a file that cannot be read at all gives the defaults.

#include <optional>
#include <string>
#include <string_view>

#include "browsing/zoom_levels.hpp"

namespace vornik {

struct KeptSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const KeptSize&, const KeptSize&) = default;
};

struct KeptState {
  std::optional<KeptSize> window_size{};  // none: the window's own default size
  bool maximized = false;
  bool fullscreen = false;
  int zoom = kActualSize;
  friend bool operator==(const KeptState&, const KeptState&) = default;
};

// Larger than any screen a window is kept for: a bigger value is taken as damage.
inline constexpr int kLargestKeptSide = 16384;

KeptState read_kept_state(std::string_view text);
std::string write_kept_state(const KeptState& state);

// The size a kept window opens at: no larger than the monitor it opens on (when known, that is
// non-zero), and never smaller than the minimum, which wins.
KeptSize fit_window_size(KeptSize kept, KeptSize monitor, KeptSize minimum);

}  // namespace vornik
