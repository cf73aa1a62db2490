#pragma once

// The history keys' script, for every frame in the world kHistoryWorld: the keys of its list that
// the page leaves alone are posted to kHistoryHandler as kHistoryBack or kHistoryForward.
//
// As embedded here its list is empty; menu/history_keys.hpp puts the platform's keys in at
// /*HISTORY_KEYS*/.

#include <string_view>

namespace vornik {

extern const std::string_view kHistoryKeysScript;

}  // namespace vornik
