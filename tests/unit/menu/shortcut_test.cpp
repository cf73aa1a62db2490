// The keys of each command on Linux and on macOS, as each platform's modifiers have them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "key_names.hpp"
#include "menu/commands.hpp"
#include "menu/history_keys.hpp"

namespace vornik::menu {
namespace {

using ::testing::ElementsAreArray;

// The keys one command should have on each platform, written as shortcut_name writes them. An
// empty list is a claim too: the command must have no key there.
struct KeysCase {
  const char* name;
  Command command;
  std::vector<std::string> linux_keys;  // the first is the one a menu shows
  std::vector<std::string> macos_keys;
};

// Found by GoogleTest through the type's namespace, so a failing case is shown by its name.
void PrintTo(const KeysCase& row, std::ostream* out) {
  *out << row.name;
}

// Character keys appear in capitals here because key_name raises them. "Control++" is Control with
// the plus key, and "Control+Keypad+" is the separate plus key of the keypad.
const KeysCase kKeys[] = {
    {"About", Command::About, {}, {}},
    {"AllowNotifications", Command::AllowNotifications, {}, {}},
    {"Quit", Command::Quit, {"Control+Q"}, {"Command+Q"}},
    {"OpenInBrowser", Command::OpenInBrowser, {"Control+Shift+O"}, {"Shift+Command+O"}},
    {"CloseWindow", Command::CloseWindow, {"Control+W"}, {"Command+W"}},
    {"Print", Command::Print, {"Control+P"}, {"Command+P"}},
    {"Undo", Command::Undo, {"Control+Z"}, {"Command+Z"}},
    {"Redo", Command::Redo, {"Control+Shift+Z", "Control+Y"}, {"Shift+Command+Z"}},
    {"Cut", Command::Cut, {"Control+X"}, {"Command+X"}},
    {"Copy", Command::Copy, {"Control+C"}, {"Command+C"}},
    {"Paste", Command::Paste, {"Control+V"}, {"Command+V"}},
    {"SelectAll", Command::SelectAll, {"Control+A"}, {"Command+A"}},
    {"Find", Command::Find, {"Control+F"}, {"Command+F"}},
    {"FindNext", Command::FindNext, {"Control+G"}, {"Command+G"}},
    {"FindPrevious", Command::FindPrevious, {"Control+Shift+G"}, {"Shift+Command+G"}},
    {"Reload", Command::Reload, {"Control+R", "F5"}, {"Command+R"}},
    {"ReloadBypassingCache",
     Command::ReloadBypassingCache,
     {"Control+Shift+R"},
     {"Shift+Command+R"}},
    {"ZoomIn",
     Command::ZoomIn,
     {"Control++", "Control+=", "Control+Keypad+"},
     {"Command++", "Command+="}},
    {"ZoomOut", Command::ZoomOut, {"Control+-", "Control+Keypad-"}, {"Command+-"}},
    {"ActualSize", Command::ActualSize, {"Control+0", "Control+Keypad0"}, {"Command+0"}},
    {"FullScreen", Command::FullScreen, {"F11"}, {"Control+Command+F"}},
    {"Minimize", Command::Minimize, {"Control+M"}, {"Command+M"}},
    {"ZoomWindow", Command::ZoomWindow, {}, {}},
};

class CommandKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CommandKeys, OnLinuxAndOnMacOS) {
  const KeysCase& row = GetParam();
  // The order is compared as well as the keys: Redo on Linux must give Control+Shift+Z before
  // Control+Y, since a menu shows the first.
  EXPECT_THAT(shortcut_names(command_shortcuts(row.command, Platform::Linux)),
              ElementsAreArray(row.linux_keys));
  EXPECT_THAT(shortcut_names(command_shortcuts(row.command, Platform::MacOS)),
              ElementsAreArray(row.macos_keys));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& row) { return std::string(row.param.name); });

// The parameterised cases run under the suite name Commands/CommandKeys, so this plain TEST can
// use the name CommandKeys without mixing two fixtures in one suite.
TEST(CommandKeys, TheTableAboveHasARowForEveryCommand) {
  std::vector<Command> listed;
  for (const KeysCase& row : kKeys) {
    listed.push_back(row.command);
  }
  std::vector<Command> commands;
  for (const CommandEntry& entry : all_commands()) {
    commands.push_back(entry.command);
  }
  // Order is free, but each value must be matched once, so a missing row, a row listed twice and a
  // row for a command outside the table all fail.
  EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(commands));
}

struct PlatformCase {
  const char* name;
  Platform platform;
};

void PrintTo(const PlatformCase& row, std::ostream* out) {
  *out << row.name;
}

class OnePlatform : public ::testing::TestWithParam<PlatformCase> {};

// A key that did two things would do whichever the toolkit found first; the history keys are
// keys of the same window.
TEST_P(OnePlatform, NoTwoCommandsShareAKey) {
  // Maps a shortcut's text to the first one that claimed it. Keys that key_name writes differently
  // stay apart, such as "+" and "Keypad+".
  std::map<std::string, std::string> owner;
  auto claim = [&](const Shortcut& shortcut, const std::string& who) {
    // emplace leaves an entry that is already there untouched, so on a clash the iterator points
    // to the earlier owner and the message can name both.
    auto [it, fresh] = owner.emplace(shortcut_name(shortcut), who);
    EXPECT_TRUE(fresh) << shortcut_name(shortcut) << " is both " << it->second << "'s and " << who
                       << "'s";
  };
  for (const CommandEntry& entry : all_commands()) {
    // The check runs on the keys after they are fitted to the platform, where different chords can
    // meet. Primary and Control with F is Control+Command+F on macOS but Control+F on Linux, which
    // is the key of Find there.
    for (const Shortcut& shortcut : command_shortcuts(entry.command, GetParam().platform)) {
      claim(shortcut, std::string(entry.action));
    }
  }
  // The history keys go into the same map after the commands, so a clash between the two groups is
  // found as well.
  for (const HistoryShortcut& key : history_shortcuts(GetParam().platform)) {
    claim(key.shortcut, std::string(history_word(key.direction)));
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, OnePlatform,
                         ::testing::Values(PlatformCase{"Linux", Platform::Linux},
                                           PlatformCase{"MacOS", Platform::MacOS}),
                         [](const auto& row) { return std::string(row.param.name); });

// A chord before it is fitted to a platform, and the text of the shortcut that on_platform should
// make of it.
struct ChordCase {
  const char* name;
  Chord chord;
  Platform platform;
  const char* shortcut;
};

void PrintTo(const ChordCase& row, std::ostream* out) {
  *out << row.name;
}

// The letters are given in lower case and read back in capitals. Alt is written "Alt" on macOS
// too, as key_name's header has one name for that modifier.
const ChordCase kChords[] = {
    {"PrimaryIsControlOnLinux", primary(character('q')), Platform::Linux, "Control+Q"},
    {"PrimaryIsCommandOnMacOS", primary(character('q')), Platform::MacOS, "Command+Q"},
    {"ShiftStaysShift", primary_shift(character('z')), Platform::MacOS, "Shift+Command+Z"},
    {"AltIsAltOnLinux", alt(named(Named::ArrowLeft)), Platform::Linux, "Alt+Left"},
    {"AltIsOptionOnMacOS", alt(named(Named::ArrowLeft)), Platform::MacOS, "Alt+Left"},
    {"ControlIsControlOnMacOS", Chord{Held{.primary = true, .control = true}, character('f')},
     Platform::MacOS, "Control+Command+F"},
    {"ControlAndPrimaryAreOneKeyOnLinux",
     Chord{Held{.primary = true, .control = true}, character('f')}, Platform::Linux, "Control+F"},
    {"NothingHeld", bare(named(Named::F5)), Platform::MacOS, "F5"},
};

class ChordOnPlatform : public ::testing::TestWithParam<ChordCase> {};

TEST_P(ChordOnPlatform, TakesThePlatformsModifiers) {
  const ChordCase& row = GetParam();
  // shortcut_name returns a std::string, so this compares characters with row.shortcut and not
  // pointers.
  EXPECT_EQ(shortcut_name(on_platform(row.chord, row.platform)), row.shortcut);
}

INSTANTIATE_TEST_SUITE_P(Chords, ChordOnPlatform, ::testing::ValuesIn(kChords),
                         [](const auto& row) { return std::string(row.param.name); });

// These are the names the history script compares with, so "ArrowLeft" is wanted here where
// key_name gives "Left".
TEST(PageKeyName, IsWhatAKeyboardEventCallsTheKey) {
  EXPECT_EQ(page_key_name(named(Named::ArrowLeft)), "ArrowLeft");
  EXPECT_EQ(page_key_name(named(Named::ArrowRight)), "ArrowRight");
  EXPECT_EQ(page_key_name(character('[')), "[");
  EXPECT_EQ(page_key_name(named(Named::F5)), "F5");
  // The keypad's plus has the same name as the plain one, since a keyboard event's key tells what
  // is typed and not where. key_name keeps the two apart as "Keypad+" and "+".
  EXPECT_EQ(page_key_name(named(Named::KeypadAdd)), "+");
}

}  // namespace
}  // namespace vornik::menu
