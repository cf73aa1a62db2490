#include "browsing/window_keeper.hpp"

namespace vornik {

OpenAt WindowKeeper::opened(const WindowOpening& opening) {
  OpenAt at{std::nullopt, opening.maximized, opening.fullscreen};
  if (kept_ == nullptr) {
    return at;
  }
  const KeptState& state = kept_->state();
  // What the user left beats what the window was made with; maximized or full screen as either
  // asks.
  at.maximized = at.maximized || state.maximized;
  at.fullscreen = at.fullscreen || state.fullscreen;
  if (state.window_size) {
    at.size = fit_window_size(*state.window_size, opening.monitor,
                              opening.minimum.value_or(KeptSize{1, 1}));
  }
  return at;
}

void WindowKeeper::closing(const WindowShape& shape) {
  if (kept_ == nullptr) {
    return;
  }
  KeptState state = kept_->state();
  if (shape.size.width > 0 && shape.size.height > 0) {
    state.window_size = shape.size;
  }
  state.maximized = shape.maximized;
  state.fullscreen = shape.fullscreen;
  kept_->keep(state);
}

}  // namespace vornik
