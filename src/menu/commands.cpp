/*
 * Describes the menu's commands in one constant table that ties each command to its action name,
 * label, road and accelerators. Finding a command means scanning that table, and both the
 * shortcuts and the labels, except About's, go through this lookup. Accelerators for all platforms
 * stand side by side and are narrowed only on request: those for another platform are dropped and
 * the rest converted. Nothing changes at run time, so the calls may come in any order.
 */
#include "menu/commands.hpp"

#include "menu/menu_texts.hpp"

namespace vornik::menu {
namespace {

namespace texts = menu_texts;

// This array and those below stay at namespace scope because the table's rows refer to them rather
// than hold their own keys.
constexpr Accelerator kQuit[] = {{primary(character('q'))}};
// With Shift: Primary+O is Open everywhere else, and a page is likelier to take it for its own.
constexpr Accelerator kOpenInBrowser[] = {{primary_shift(character('o'))}};
constexpr Accelerator kCloseWindow[] = {{primary(character('w'))}};
constexpr Accelerator kPrint[] = {{primary(character('p'))}};
constexpr Accelerator kUndo[] = {{primary(character('z'))}};
constexpr Accelerator kRedo[] = {{primary_shift(character('z'))},
                                 {primary(character('y')), Platforms::Linux}};
constexpr Accelerator kCut[] = {{primary(character('x'))}};
constexpr Accelerator kCopy[] = {{primary(character('c'))}};
constexpr Accelerator kPaste[] = {{primary(character('v'))}};
constexpr Accelerator kSelectAll[] = {{primary(character('a'))}};
constexpr Accelerator kFind[] = {{primary(character('f'))}};
constexpr Accelerator kFindNext[] = {{primary(character('g'))}};
constexpr Accelerator kFindPrevious[] = {{primary_shift(character('g'))}};
constexpr Accelerator kReload[] = {{primary(character('r'))},
                                   {bare(named(Named::F5)), Platforms::Linux}};
constexpr Accelerator kReloadBypassingCache[] = {{primary_shift(character('r'))}};
// On many keyboards plus is Shift with the equals key, so both characters are listed; the keypad's
// plus is a named key and needs its own entry.
constexpr Accelerator kZoomIn[] = {{primary(character('+'))},
                                   {primary(character('='))},
                                   {primary(named(Named::KeypadAdd)), Platforms::Linux}};
constexpr Accelerator kZoomOut[] = {{primary(character('-'))},
                                    {primary(named(Named::KeypadSubtract)), Platforms::Linux}};
constexpr Accelerator kActualSize[] = {{primary(character('0'))},
                                       {primary(named(Named::Keypad0)), Platforms::Linux}};
// On macOS Control+Command+F, the system's own full-screen key.
constexpr Accelerator kFullScreen[] = {
    {bare(named(Named::F11)), Platforms::Linux},
    {Chord{Held{.primary = true, .control = true}, character('f')}, Platforms::MacOS}};
constexpr Accelerator kMinimize[] = {{primary(character('m'))}};

// For commands without a key: the loop over accelerators runs zero times and the shortcut list is
// empty.
constexpr std::span<const Accelerator> kNoKeys{};

using C = Command;
using R = Road;

// Fields are positional, so a row that sets a later one must spell out those before it: Reload
// gives Editing::None only to reach its ReloadKind. Rows that stop early take the defaults. About
// stands first with an empty label, since its text depends on the product name.
const CommandEntry kCommands[] = {
    {C::About, "app.about", "", R::AboutBox, kNoKeys},
    {C::AllowNotifications, "app.allow-notifications", texts::kAllowNotifications,
     R::NotificationAnswer, kNoKeys, Editing::None, ReloadKind::Normal,
     CheckState::NotificationAnswer},
    {C::Quit, "app.quit", texts::kQuit, R::Quit, kQuit},
    {C::OpenInBrowser, "app.open-in-browser", texts::kOpenInBrowser, R::OpenInBrowser,
     kOpenInBrowser},
    {C::CloseWindow, "app.close-window", texts::kCloseWindow, R::CloseWindow, kCloseWindow},
    {C::Print, "app.print", texts::kPrint, R::Print, kPrint},
    {C::Undo, "app.undo", texts::kUndo, R::Editing, kUndo, Editing::Undo},
    {C::Redo, "app.redo", texts::kRedo, R::Editing, kRedo, Editing::Redo},
    {C::Cut, "app.cut", texts::kCut, R::Editing, kCut, Editing::Cut},
    {C::Copy, "app.copy", texts::kCopy, R::Editing, kCopy, Editing::Copy},
    {C::Paste, "app.paste", texts::kPaste, R::Editing, kPaste, Editing::Paste},
    {C::SelectAll, "app.select-all", texts::kSelectAll, R::Editing, kSelectAll, Editing::SelectAll},
    {C::Find, "win.find", texts::kFind, R::FindBar, kFind},
    {C::FindNext, "win.find-next", texts::kFindNext, R::FindBar, kFindNext},
    {C::FindPrevious, "win.find-previous", texts::kFindPrevious, R::FindBar, kFindPrevious},
    {C::Reload, "app.reload", texts::kReload, R::Reload, kReload, Editing::None,
     ReloadKind::Normal},
    {C::ReloadBypassingCache, "app.reload-bypass-cache", texts::kReloadBypassingCache, R::Reload,
     kReloadBypassingCache, Editing::None, ReloadKind::BypassCache},
    {C::ZoomIn, "win.page-zoom-in", texts::kZoomIn, R::PageZoom, kZoomIn},
    {C::ZoomOut, "win.page-zoom-out", texts::kZoomOut, R::PageZoom, kZoomOut},
    {C::ActualSize, "win.page-zoom-reset", texts::kActualSize, R::PageZoom, kActualSize},
    {C::FullScreen, "app.fullscreen", texts::kFullScreen, R::FullScreen, kFullScreen},
    {C::Minimize, "app.minimize", texts::kMinimize, R::Minimize, kMinimize},
    // "app.zoom" is the window's own zoom; the page's is "win.page-zoom-*".
    {C::ZoomWindow, "app.zoom", texts::kZoomWindow, R::Maximize, kNoKeys},
};

// Tells whether an accelerator marked `on` counts on `platform`.
bool applies(Platforms on, Platform platform) {
  switch (on) {
    case Platforms::Every:
      return true;
    case Platforms::Linux:
      return platform == Platform::Linux;
    case Platforms::MacOS:
      return platform == Platform::MacOS;
  }
  // A value without a case applies nowhere.
  return false;
}

}  // namespace

// A view of the static table itself, in table order; it stays valid for the whole run.
std::span<const CommandEntry> all_commands() {
  return kCommands;
}

// Scans from the top, so the first of two rows for one command would win. The reference is to the
// static table and may be kept.
const CommandEntry& command_entry(Command command) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) {
      return entry;
    }
  }
  // Every command has its row; the table's tests hold it to that.
  return kCommands[0];
}

// About is built from the product name before any lookup; for other commands the name is ignored
// and the table's label is copied.
std::string command_label(Command command, std::string_view product_name) {
  if (command == Command::About) {
    return menu_texts::about_label(product_name);
  }
  return std::string(command_entry(command).label);
}

// Keeps the order of the accelerator array. For FullScreen, Linux gets only the F11 entry and
// macOS only the Control+Command+F one; a command without keys gives an empty list.
std::vector<Shortcut> command_shortcuts(Command command, Platform platform) {
  std::vector<Shortcut> shortcuts;
  for (const Accelerator& accelerator : command_entry(command).accelerators) {
    if (applies(accelerator.on, platform)) {
      shortcuts.push_back(on_platform(accelerator.chord, platform));
    }
  }
  return shortcuts;
}

}  // namespace vornik::menu
