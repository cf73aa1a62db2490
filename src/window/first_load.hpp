#pragma once

// What waits for the first page: work the start leaves until the first page no longer needs
// the thread, and the memory the start leaves behind.

#include <chrono>
#include <optional>

namespace vornik {

enum class PageLoadStage { Started, Redirected, Committed, Finished };

// The first page's own start-up scripts run after its load event; the allocator's free memory
// is given back once they have, this long after the first load finished. nullopt: not yet.
std::optional<std::chrono::seconds> memory_release_delay(PageLoadStage stage);

// The spelling dictionaries take tens of milliseconds of the thread, so the first page does not
// wait for them. They load once, when the first page commits or its load ends without one: the
// commit comes before the page can take typing. Not earlier: while the web process starts, the
// thread is on the way to the page's request (loading them then took 13 ms off that).
class SpellingStart {
 public:
  // Whether to load the dictionaries now.
  bool on_first_page_load(PageLoadStage stage);

  // Whether the first page's load no longer matters to them.
  static bool first_page_reached(PageLoadStage stage);

 private:
  bool take();
  bool loaded_ = false;
};

}  // namespace vornik
