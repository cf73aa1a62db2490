#pragma once

// How often the panel and the launcher are told of the downloads' progress.

#include <chrono>
#include <optional>

namespace vornik {

// Progress comes many times a second; the panel and the docks need a few. nullopt: tell them
// now; else the wait until they may be told again.
std::optional<std::chrono::milliseconds> download_refresh_wait(
    std::chrono::microseconds since_last_refresh);

}  // namespace vornik
