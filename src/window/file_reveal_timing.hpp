#pragma once

// How long showing a saved file in the file manager may take.

#include <chrono>

namespace vornik {

// The desktop may have to start the file manager first; a slow start is allowed for.
inline constexpr std::chrono::milliseconds kFileManagerAnswerWait = std::chrono::seconds(60);

}  // namespace vornik
