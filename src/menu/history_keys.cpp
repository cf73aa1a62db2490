/*
 * Turns one table of Back and Forward chords into the two forms the window works with: a
 * platform's shortcuts, and a page script with those keys written in. The script's entries are
 * built from history_shortcuts, so both forms follow the table. history_word supplies the word an
 * entry carries, and history_direction reads such a word back.
 */
#include "menu/history_keys.hpp"

#include <nlohmann/json.hpp>

#include "browsing/history_script.hpp"
#include "names/shared_names.hpp"

namespace vornik::menu {
namespace {

struct HistoryKey {
  Platform platform;
  Chord chord;
  Direction direction;
};

constexpr HistoryKey kHistoryKeys[] = {
    {Platform::Linux, alt(named(Named::ArrowLeft)), Direction::Back},
    {Platform::Linux, alt(named(Named::ArrowRight)), Direction::Forward},
    {Platform::MacOS, primary(character('[')), Direction::Back},
    {Platform::MacOS, primary(character(']')), Direction::Forward},
};

// A string literal of the script's, as JSON writes it.
std::string script_string(std::string_view text) {
  // dump() adds the quotes and any escapes, so a quote or backslash in the text cannot end the
  // literal early.
  return nlohmann::json(std::string(text)).dump();
}

std::string flag(std::string_view name, bool value) {
  // Ends in a comma, so another property has to follow; script_entry puts go last.
  return std::string(name) + ": " + (value ? "true" : "false") + ", ";
}

// One key as the script tests it against a keyboard event.
std::string script_entry(const HistoryShortcut& key) {
  const Modifiers& held = key.shortcut.held;
  // All four modifiers are written, also those not held: Alt+Left gives altKey true and the other
  // three false.
  return "{key: " + script_string(page_key_name(key.shortcut.key)) + ", " +
         flag("ctrlKey", held.control) + flag("altKey", held.alt) + flag("shiftKey", held.shift) +
         flag("metaKey", held.command) + "go: " + script_string(history_word(key.direction)) + "}";
}

constexpr std::string_view kKeysPlace = "/*HISTORY_KEYS*/";

}  // namespace

std::vector<HistoryShortcut> history_shortcuts(Platform platform) {
  std::vector<HistoryShortcut> keys;
  for (const HistoryKey& key : kHistoryKeys) {
    if (key.platform == platform) {
      keys.push_back({on_platform(key.chord, platform), key.direction});
    }
  }
  return keys;
}

std::string_view history_word(Direction direction) {
  return direction == Direction::Back ? kHistoryBack : kHistoryForward;
}

// Only an exact match counts, letter case included; other text gives nothing.
std::optional<Direction> history_direction(std::string_view word) {
  if (word == kHistoryBack) {
    return Direction::Back;
  }
  if (word == kHistoryForward) {
    return Direction::Forward;
  }
  return std::nullopt;
}

std::string history_keys_script(Platform platform) {
  std::string entries;
  for (const HistoryShortcut& key : history_shortcuts(platform)) {
    entries += (entries.empty() ? "" : ", ") + script_entry(key);
  }
  std::string script(kHistoryKeysScript);
  const std::size_t place = script.find(kKeysPlace);
  // Only the first mark is filled; a script without one is returned unchanged.
  if (place != std::string::npos) {
    script.replace(place, kKeysPlace.size(), entries);
  }
  return script;
}

}  // namespace vornik::menu
