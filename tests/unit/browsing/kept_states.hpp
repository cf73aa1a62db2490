#pragma once

// A kept state with the window's size and how it was shown; the zoom as a fresh one has it.

#include <optional>

#include "browsing/kept_state.hpp"

namespace vornik {

inline KeptState kept(std::optional<KeptSize> size, bool maximized = false,
                      bool fullscreen = false) {
  KeptState state;
  state.window_size = size;
  state.maximized = maximized;
  state.fullscreen = fullscreen;
  return state;
}

}  // namespace vornik
