/*
 * Translates the core's platform-neutral keys: a chord into one platform's modifiers, and a key
 * into the name a page's keyboard event gives it.
 */
#include "menu/keys.hpp"

namespace vornik::menu {

Shortcut on_platform(const Chord& chord, Platform platform) {
  const Held& held = chord.held;
  Modifiers modifiers{.control = held.control, .alt = held.alt, .shift = held.shift};
  // On Linux this sets the same flag as held.control, so a chord holding both asks for a single
  // Control.
  if (held.primary) {
    (platform == Platform::MacOS ? modifiers.command : modifiers.control) = true;
  }
  return Shortcut{modifiers, chord.key};
}

std::string page_key_name(Key key) {
  switch (key.named) {
    case Named::None:
      return std::string(1, key.character);
    case Named::ArrowLeft:
      return "ArrowLeft";
    case Named::ArrowRight:
      return "ArrowRight";
    case Named::F5:
      return "F5";
    case Named::F11:
      return "F11";
    // The keypad's keys are named by what they type.
    case Named::KeypadAdd:
      return "+";
    case Named::KeypadSubtract:
      return "-";
    case Named::Keypad0:
      return "0";
  }
  return "";
}

}  // namespace vornik::menu
