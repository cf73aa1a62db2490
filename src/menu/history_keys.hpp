#pragma once

// Back and Forward in the window's history by key: Alt+Left and Alt+Right on Linux; on macOS,
// where Option+Left moves by word, Command+[ and Command+]. The page has them first: the history
// keys' script reports the ones it left alone, and the window acts on a press outside the page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/keys.hpp"

namespace vornik::menu {

enum class Direction { Back, Forward };

struct HistoryShortcut {
  Shortcut shortcut;
  Direction direction;
};

std::vector<HistoryShortcut> history_shortcuts(Platform platform);

// The word the script posts for a direction, and the direction a posted word names.
std::string_view history_word(Direction direction);
std::optional<Direction> history_direction(std::string_view word);

// The history keys' script with the platform's keys in it, for every frame in kHistoryWorld.
std::string history_keys_script(Platform platform);

}  // namespace vornik::menu
