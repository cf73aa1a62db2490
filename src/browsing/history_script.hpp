#pragma once

// The history keys' script, for every frame in the world kHistoryWorld: Alt+Left and Alt+Right
// that the page leaves alone are posted to kHistoryHandler as kHistoryBack or kHistoryForward.

#include <string_view>

namespace vornik {

extern const std::string_view kHistoryKeysScript;

}  // namespace vornik
