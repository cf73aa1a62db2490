#pragma once

// What a request to close the window leads to: downloads that still run are asked about first,
// then the page has its say (its beforeunload), unless it no longer answers.

namespace vornik {

struct CloseFacts {
  bool downloads_running = false;
  // The user already chose Stop and Close for them.
  bool downloads_stop_confirmed = false;
  bool page_responsive = true;
};

enum class CloseStep {
  // "Stop the download?": the window stays until the user answers.
  AskAboutDownloads,
  // The page may keep the window (its beforeunload); the window closes once it agrees.
  AskThePage,
  // A page that no longer answers cannot keep the window open.
  CloseNow,
};

CloseStep decide_close(const CloseFacts& facts);

}  // namespace vornik
