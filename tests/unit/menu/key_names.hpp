/*
 * Builds the text of a shortcut from the modifiers it holds and the key it ends in. shortcut_names
 * runs a list through shortcut_name, which puts the modifiers in front of what key_name returns.
 * The functions are inline because more than one test file includes this header.
 */
#pragma once

// Shortcuts written as a person reads them ("Control+Shift+Z", "Command+[", "F5"), so that a
// table's rows and a failure's message say the keys themselves.

#include <string>
#include <vector>

#include "menu/keys.hpp"

namespace vornik::menu {

inline std::string key_name(Key key) {
  switch (key.named) {
    case Named::None:
      // Only a to z are raised: 'q' becomes 'q' - 'a' + 'A', which is 'Q', while '[' or '+' stays
      // as it is.
      return std::string(1, key.character >= 'a' && key.character <= 'z'
                                ? static_cast<char>(key.character - 'a' + 'A')
                                : key.character);
    case Named::ArrowLeft:
      return "Left";
    case Named::ArrowRight:
      return "Right";
    case Named::F5:
      return "F5";
    case Named::F11:
      return "F11";
    case Named::KeypadAdd:
      return "Keypad+";
    case Named::KeypadSubtract:
      return "Keypad-";
    case Named::Keypad0:
      return "Keypad0";
  }
  // Reached only by a value that has no case above.
  return "?";
}

inline std::string shortcut_name(const Shortcut& shortcut) {
  // The modifiers come in this fixed order, so equal shortcuts give equal texts, and expected rows
  // must write "Shift+Command+Z", not "Command+Shift+Z".
  std::string name;
  name += shortcut.held.control ? "Control+" : "";
  name += shortcut.held.alt ? "Alt+" : "";
  name += shortcut.held.shift ? "Shift+" : "";
  name += shortcut.held.command ? "Command+" : "";
  return name + key_name(shortcut.key);
}

inline std::vector<std::string> shortcut_names(const std::vector<Shortcut>& shortcuts) {
  std::vector<std::string> names;
  for (const Shortcut& shortcut : shortcuts) {
    names.push_back(shortcut_name(shortcut));
  }
  return names;
}

}  // namespace vornik::menu
