/*
 * Running downloads come first, even when the page is unresponsive; once confirmed, only the
 * page's responsiveness decides.
 */
#include "window/window_closing.hpp"

namespace vornik {

CloseStep decide_close(const CloseFacts& facts) {
  if (facts.downloads_running && !facts.downloads_stop_confirmed) {
    return CloseStep::AskAboutDownloads;
  }
  return facts.page_responsive ? CloseStep::AskThePage : CloseStep::CloseNow;
}

}  // namespace vornik
