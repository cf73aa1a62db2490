/*
 * Keeps two short memories of navigations: allowances, limited by a deadline, and frame-only
 * navigations, limited by number. Taking an entry removes it, so each answers once.
 */
#include "page/frame_loads.hpp"

#include <algorithm>

namespace vornik {

void FrameLoads::allow_once(std::string uri, Clock::time_point now) {
  allowed_.emplace_back(std::move(uri), now + kWait);
}

bool FrameLoads::take_allowed(const std::string& uri, Clock::time_point now) {
  // Expired entries go before the search, so it can find only live ones; a deadline equal to now
  // still counts.
  std::erase_if(allowed_, [now](const auto& allowed) { return allowed.second < now; });
  auto found = std::find_if(allowed_.begin(), allowed_.end(),
                            [&uri](const auto& allowed) { return allowed.first == uri; });
  if (found == allowed_.end()) {
    return false;
  }
  allowed_.erase(found);
  return true;
}

void FrameLoads::note_frame_only(std::string uri, shell::NavigationOrigin origin) {
  if (frame_only_.size() >= kFrameOnlyKept) {
    frame_only_.pop_front();
  }
  frame_only_.emplace_back(std::move(uri), std::move(origin));
}

std::optional<shell::NavigationOrigin> FrameLoads::take_frame_only(std::string_view requested,
                                                                   std::string_view responded) {
  auto noted = std::find_if(frame_only_.rbegin(), frame_only_.rend(), [&](const auto& entry) {
    return entry.first == requested || entry.first == responded;
  });
  if (noted == frame_only_.rend()) {
    return std::nullopt;
  }
  shell::NavigationOrigin origin = std::move(noted->second);
  // A reverse iterator's base() is one element further on: for index 2 it is 3, and after
  // std::next it is 2, the entry to erase.
  frame_only_.erase(std::next(noted).base());
  return origin;
}

}  // namespace vornik
