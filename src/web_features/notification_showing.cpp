/*
 * Follows a desktop notification from shown through closed until it is forgotten. Closing only
 * marks the entry; the caller waits the returned time, then asks replacement_wait_over. If shown
 * came with the same id meanwhile, the entry is open again and stays.
 */
#include "web_features/notification_showing.hpp"

#include <utility>

namespace vornik {

void ShowingNotifications::shown(std::string id, std::string host) {
  by_id_.insert_or_assign(std::move(id), Entry{std::move(host), true});
}

std::optional<std::chrono::milliseconds> ShowingNotifications::closed(std::string_view id) {
  auto it = by_id_.find(id);
  // A second close during the wait gives none, so it starts no other wait.
  if (it == by_id_.end() || !it->second.open) {
    return std::nullopt;
  }
  it->second.open = false;
  return kReplacementWait;
}

bool ShowingNotifications::replacement_wait_over(std::string_view id) {
  auto it = by_id_.find(id);
  if (it == by_id_.end() || it->second.open) {
    return false;
  }
  by_id_.erase(it);
  return true;
}

std::vector<std::string> ShowingNotifications::answered(std::string_view host,
                                                        NotificationAnswer answer) {
  std::vector<std::string> withdrawn;
  if (answer != NotificationAnswer::Denied) {
    return withdrawn;
  }
  for (auto it = by_id_.begin(); it != by_id_.end();) {
    if (it->second.host == host) {
      // The id is copied before erase destroys it with its entry.
      withdrawn.push_back(it->first);
      it = by_id_.erase(it);
    } else {
      ++it;
    }
  }
  return withdrawn;
}

// An entry closed but still waiting counts as unknown.
NotificationClick ShowingNotifications::clicked(std::string_view id) const {
  auto it = by_id_.find(id);
  return it != by_id_.end() && it->second.open ? NotificationClick::RaiseAndTellPage
                                               : NotificationClick::RaiseOnly;
}

}  // namespace vornik
