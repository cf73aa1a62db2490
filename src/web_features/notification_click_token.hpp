#pragma once

// The token that lets a notification's click bring the window forward over what the user is
// doing. The desktop's server may hand it just before it tells of the click it belongs to, so
// the last one handed is kept for a short while.

#include <chrono>
#include <optional>
#include <string>

namespace vornik {

// Any clock that only moves forward, from any start.
using MonotonicTime = std::chrono::microseconds;

class NotificationClickToken {
 public:
  // A token handed earlier than this before the click was for something else.
  static constexpr std::chrono::seconds kLifetime{5};

  void handed(std::string token, MonotonicTime now);

  // For the click being handled: the token when it is still good. Used up either way.
  std::optional<std::string> take(MonotonicTime now);

 private:
  std::optional<std::string> token_;
  MonotonicTime handed_at_{};
};

}  // namespace vornik
