#pragma once

// The page's notifications that are on the desktop, by their desktop id
// (desktop_notification_id), and what each event around them does: the page closing one, the
// user's answer, a click.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web_features/notification_permission.hpp"

namespace vornik {

enum class NotificationClick {
  // One this run does not know (an earlier run's, still on the desktop, or one already closed):
  // the window comes forward and no page hears of it.
  RaiseOnly,
  RaiseAndTellPage,
};

class ShowingNotifications {
 public:
  // The engine closes a notification that another of the same tag replaces just before it
  // shows the new one, so the desktop's is withdrawn only when none has taken its place by then.
  static constexpr std::chrono::milliseconds kReplacementWait{100};

  // The page showed one; it takes the place of one showing under the same id.
  void shown(std::string id, std::string host);

  // The page closed it, or the engine did as the page went: how long to wait before asking
  // `replacement_wait_over`; none when it was not showing.
  std::optional<std::chrono::milliseconds> closed(std::string_view id);

  // True: take it off the desktop now, as nothing replaced it. It is forgotten then.
  bool replacement_wait_over(std::string_view id);

  // The user's answer for `host`: the ids to take off the desktop, and forgotten here. A
  // refusal takes every one of that host's, open or waiting; an allowance takes none.
  std::vector<std::string> answered(std::string_view host, NotificationAnswer answer);

  NotificationClick clicked(std::string_view id) const;

 private:
  struct Entry {
    std::string host;
    // False once the page closed it, while a replacement may still come.
    bool open;
  };
  std::map<std::string, Entry, std::less<>> by_id_;
};

}  // namespace vornik
