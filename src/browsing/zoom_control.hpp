#pragma once

// The page zoom of one window, as events in and answers out: the zoom keys, Ctrl and the scroll
// wheel, a page opening, and the engine's own level changing. Levels are in percent; the engine
// is read back through zoom_level_from. Every change is kept for the next page and the next run.

#include <optional>

#include "browsing/kept_store.hpp"
#include "browsing/zoom_levels.hpp"

namespace vornik {

struct ZoomAnswer {
  // For a scroll: whether it zooms rather than scrolls the page.
  bool taken = true;
  // The level the engine is to be set to; none leaves it where it is.
  std::optional<int> level{};
  friend bool operator==(const ZoomAnswer&, const ZoomAnswer&) = default;
};

class ZoomControl {
 public:
  // `kept` may be null: nothing is kept.
  explicit ZoomControl(KeptStore* kept) : kept_(kept) {}

  // Each takes the engine's level as it stands, in percent.
  ZoomAnswer page_opened(double engine);
  ZoomAnswer zoom_in(double engine);
  ZoomAnswer zoom_out(double engine);
  ZoomAnswer reset(double engine);
  // A vertical scroll of `delta` (negative: away from the user) with Control held or not.
  ZoomAnswer scrolled(double engine, double delta, bool control);
  // The engine's level changed, by whichever road: it is kept.
  void engine_changed(double engine);

 private:
  KeptStore* kept_;
  ScrollZoom scroll_{};
};

}  // namespace vornik
