/*
 * Keeps at most one token, the latest handed.
 */
#include "web_features/notification_click_token.hpp"

#include <utility>

namespace vornik {

void NotificationClickToken::handed(std::string token, MonotonicTime now) {
  token_ = std::move(token);
  handed_at_ = now;
}

std::optional<std::string> NotificationClickToken::take(MonotonicTime now) {
  std::optional<std::string> token = std::exchange(token_, std::nullopt);
  // Already emptied above, so a stale token is not kept; one exactly kLifetime old still passes.
  if (token && now - handed_at_ > kLifetime) {
    return std::nullopt;
  }
  return token;
}

}  // namespace vornik
