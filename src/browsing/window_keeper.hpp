#pragma once

// The window as the user left it, as events in and answers out: the window opening with its
// settings, and the window going with the size and state it has then.

#include <optional>

#include "browsing/kept_store.hpp"

namespace vornik {

struct WindowOpening {
  std::optional<KeptSize> minimum{};  // of the page, from the window's settings
  bool maximized = false;             // as the settings ask
  bool fullscreen = false;
  KeptSize monitor{};  // the monitor it opens on; zero when not known
};

struct OpenAt {
  // The whole window's size; none: the size the window's settings give it.
  std::optional<KeptSize> size{};
  bool maximized = false;
  bool fullscreen = false;
  friend bool operator==(const OpenAt&, const OpenAt&) = default;
};

struct WindowShape {
  // The size to come back to from maximized or full screen; zero when not known.
  KeptSize size{};
  bool maximized = false;
  bool fullscreen = false;
};

class WindowKeeper {
 public:
  // `kept` may be null: the window opens as its settings say and nothing is kept.
  explicit WindowKeeper(KeptStore* kept) : kept_(kept) {}

  OpenAt opened(const WindowOpening& opening);
  void closing(const WindowShape& shape);

 private:
  KeptStore* kept_;
};

}  // namespace vornik
