#pragma once

// The window's commands: for each, the name its action goes by, what carrying it out is, whether
// its menu item carries a check, and its keys on each platform.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menu/keys.hpp"
#include "page/recovery.hpp"

namespace vornik::menu {

enum class Command {
  About,
  AllowNotifications,
  Quit,
  OpenInBrowser,
  CloseWindow,
  Print,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Find,
  FindNext,
  FindPrevious,
  Reload,
  ReloadBypassingCache,
  ZoomIn,
  ZoomOut,
  ActualSize,
  FullScreen,
  Minimize,
  ZoomWindow,
};

// What carrying a command out is, for the shell to map to its own calls.
enum class Road {
  AboutBox,       // the product's name, version and icon
  Quit,           // ends the program
  OpenInBrowser,  // open_in_browser_address of the page shown, then apply_external_opening_rule
  CloseWindow,    // as the window's own close button, questions and all
  Print,          // the system's print dialog for the page shown
  Editing,        // the engine's editing command `editing`, in the page shown
  Reload,         // the recovery's reload, of kind `reload`
  FullScreen,     // in and out of full screen
  Minimize,
  Maximize,  // in and out of the whole screen's size, keeping the window's frame
  // Carried out by the part of the window that owns it, which registers the action itself.
  FindBar,
  PageZoom,
  NotificationAnswer,
};

enum class Editing { None, Undo, Redo, Cut, Copy, Paste, SelectAll };

// Where a check item's tick comes from.
enum class CheckState {
  None,  // a plain item
  // The notification answer kept for the host notification_menu_host names: ticked when it is
  // Allowed; choosing the item changes that answer.
  NotificationAnswer,
};

enum class Platforms { Every, Linux, MacOS };

struct Accelerator {
  Chord chord;
  Platforms on = Platforms::Every;
};

struct CommandEntry {
  Command command;
  // The action's name, scope and all ("app.quit", "win.find"); other parts of the shell
  // register some of them under these names.
  std::string_view action;
  std::string_view label;
  Road road;
  std::span<const Accelerator> accelerators;
  Editing editing = Editing::None;
  ReloadKind reload = ReloadKind::Normal;
  CheckState check = CheckState::None;
};

// Every command, each once.
std::span<const CommandEntry> all_commands();
const CommandEntry& command_entry(Command command);
// The label shown for the command; the product's name is in About's.
std::string command_label(Command command, std::string_view product_name);
// The command's keys on the platform, the one a menu shows first.
std::vector<Shortcut> command_shortcuts(Command command, Platform platform);

}  // namespace vornik::menu
