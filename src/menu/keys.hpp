#pragma once

// Keys as the core writes them, the same for every desktop: a key and the keys held with it,
// where Primary is the desktop's own command key (Control on Linux, Command on macOS). A shell
// asks for the keys of its platform and gets them with that platform's modifiers.

#include <string>

namespace vornik::menu {

enum class Platform { Linux, MacOS };

// Keys with no character of their own.
enum class Named { None, ArrowLeft, ArrowRight, F5, F11, KeypadAdd, KeypadSubtract, Keypad0 };

// One key: a character as it is typed without Shift ('q', '0', '+', '['), or a named key.
struct Key {
  char character = 0;
  Named named = Named::None;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key character(char c) {
  return Key{c, Named::None};
}
constexpr Key named(Named key) {
  return Key{0, key};
}

// Held keys as the table writes them. `control` is the key named Control on every platform,
// which on Linux is Primary as well.
struct Held {
  bool primary = false;
  bool shift = false;
  bool alt = false;  // Option on macOS
  bool control = false;
  friend bool operator==(const Held&, const Held&) = default;
};

struct Chord {
  Held held;
  Key key;
};

constexpr Chord bare(Key key) {
  return Chord{Held{}, key};
}
constexpr Chord primary(Key key) {
  return Chord{Held{.primary = true}, key};
}
constexpr Chord primary_shift(Key key) {
  return Chord{Held{.primary = true, .shift = true}, key};
}
constexpr Chord alt(Key key) {
  return Chord{Held{.alt = true}, key};
}

// Held keys as a platform has them: Command exists on macOS only.
struct Modifiers {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool command = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// A chord with the platform's own modifiers.
struct Shortcut {
  Modifiers held;
  Key key;
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

Shortcut on_platform(const Chord& chord, Platform platform);

// The key's value as a page's keyboard event names it (`KeyboardEvent.key`).
std::string page_key_name(Key key);

// Every shortcut of the menu and the history keys goes to the page first: the window acts only
// on a key the page left alone (no preventDefault, no editing of its own).
inline constexpr bool kPageHasKeysFirst = true;

}  // namespace vornik::menu
