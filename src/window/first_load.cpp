/*
 * Turns page load stages into the moments for work put off at the start.
 */
#include "window/first_load.hpp"

namespace vornik {

std::optional<std::chrono::seconds> memory_release_delay(PageLoadStage stage) {
  if (stage != PageLoadStage::Finished) {
    return std::nullopt;
  }
  return std::chrono::seconds(2);
}

bool SpellingStart::first_page_reached(PageLoadStage stage) {
  // A failed load finishes without committing.
  return stage == PageLoadStage::Committed || stage == PageLoadStage::Finished;
}

bool SpellingStart::take() {
  if (loaded_) {
    return false;
  }
  loaded_ = true;
  return true;
}

bool SpellingStart::on_first_page_load(PageLoadStage stage) {
  // The order matters: Started and Redirected must not reach take(), which says yes once only.
  // Committed then Finished gives true, then false.
  return first_page_reached(stage) && take();
}

}  // namespace vornik
