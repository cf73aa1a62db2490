#include "browsing/zoom_control.hpp"

namespace vornik {
namespace {

int level_of(double engine) {
  return zoom_level_from(engine).value_or(kActualSize);
}

// Setting the level the engine already has would only tell everyone it changed.
ZoomAnswer go_to(double engine, int level) {
  ZoomAnswer answer;
  if (level != level_of(engine)) {
    answer.level = level;
  }
  return answer;
}

}  // namespace

ZoomAnswer ZoomControl::page_opened(double engine) {
  // The engine keeps the level across the page's navigations; a new page starts at the kept one.
  if (kept_ == nullptr) {
    return {};
  }
  return go_to(engine, kept_->state().zoom);
}

ZoomAnswer ZoomControl::zoom_in(double engine) {
  return go_to(engine, vornik::zoom_in(level_of(engine)));
}

ZoomAnswer ZoomControl::zoom_out(double engine) {
  return go_to(engine, vornik::zoom_out(level_of(engine)));
}

ZoomAnswer ZoomControl::reset(double engine) {
  return go_to(engine, kActualSize);
}

ZoomAnswer ZoomControl::scrolled(double engine, double delta, bool control) {
  if (!control) {
    ZoomAnswer answer;
    answer.taken = false;
    return answer;
  }
  return go_to(engine, scroll_.scrolled(level_of(engine), delta));
}

void ZoomControl::engine_changed(double engine) {
  if (kept_ == nullptr) {
    return;
  }
  KeptState state = kept_->state();
  state.zoom = level_of(engine);
  kept_->keep(state);
}

}  // namespace vornik
