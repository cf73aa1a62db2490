/*
 * Spaces refreshes at least 150 ms apart by comparing the elapsed time with that interval.
 */
#include "downloads/download_refresh.hpp"

namespace vornik {
namespace {

constexpr std::chrono::microseconds kRefreshEvery = std::chrono::milliseconds(150);

}  // namespace

std::optional<std::chrono::milliseconds> download_refresh_wait(
    std::chrono::microseconds since_last_refresh) {
  if (since_last_refresh >= kRefreshEvery) {
    return std::nullopt;
  }
  // Rounds down: after 149.5 ms the wait is 0 ms, not nullopt.
  return std::chrono::duration_cast<std::chrono::milliseconds>(kRefreshEvery - since_last_refresh);
}

}  // namespace vornik
