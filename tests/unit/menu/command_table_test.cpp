// What each command is: the action it goes by, what carrying it out is, and its check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "menu/commands.hpp"

namespace vornik::menu {
namespace {

// What the command table is expected to say for one command. Rows are filled by position, so the
// two defaulted fields at the end can be left off, but a row that sets reload must write out
// Editing::None before it.
struct RoadCase {
  const char* name;
  Command command;
  // Other parts of the shell register the win.* ones and app.allow-notifications under these
  // names, and tests activate them by name.
  const char* action;
  Road road;
  Editing editing = Editing::None;
  // Compared only on rows whose road is Road::Reload. On the others this default claims nothing
  // about the command's entry.
  ReloadKind reload = ReloadKind::Normal;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RoadCase. With it a failing case shows its name and not a dump of the struct's bytes.
void PrintTo(const RoadCase& row, std::ostream* out) {
  *out << row.name;
}

// A new command needs a row here: the table test below compares the number of rows, now 23, with
// the number of distinct commands. The names become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
const RoadCase kRoads[] = {
    {"About", Command::About, "app.about", Road::AboutBox},
    {"AllowNotifications", Command::AllowNotifications, "app.allow-notifications",
     Road::NotificationAnswer},
    {"Quit", Command::Quit, "app.quit", Road::Quit},
    {"OpenInBrowser", Command::OpenInBrowser, "app.open-in-browser", Road::OpenInBrowser},
    {"CloseWindow", Command::CloseWindow, "app.close-window", Road::CloseWindow},
    {"Print", Command::Print, "app.print", Road::Print},
    {"Undo", Command::Undo, "app.undo", Road::Editing, Editing::Undo},
    {"Redo", Command::Redo, "app.redo", Road::Editing, Editing::Redo},
    {"Cut", Command::Cut, "app.cut", Road::Editing, Editing::Cut},
    {"Copy", Command::Copy, "app.copy", Road::Editing, Editing::Copy},
    {"Paste", Command::Paste, "app.paste", Road::Editing, Editing::Paste},
    {"SelectAll", Command::SelectAll, "app.select-all", Road::Editing, Editing::SelectAll},
    {"Find", Command::Find, "win.find", Road::FindBar},
    {"FindNext", Command::FindNext, "win.find-next", Road::FindBar},
    {"FindPrevious", Command::FindPrevious, "win.find-previous", Road::FindBar},
    {"ReloadGoesThroughTheRecovery", Command::Reload, "app.reload", Road::Reload, Editing::None,
     ReloadKind::Normal},
    {"ReloadBypassingCacheGoesThroughTheRecovery", Command::ReloadBypassingCache,
     "app.reload-bypass-cache", Road::Reload, Editing::None, ReloadKind::BypassCache},
    {"ZoomIn", Command::ZoomIn, "win.page-zoom-in", Road::PageZoom},
    {"ZoomOut", Command::ZoomOut, "win.page-zoom-out", Road::PageZoom},
    {"ActualSize", Command::ActualSize, "win.page-zoom-reset", Road::PageZoom},
    {"FullScreen", Command::FullScreen, "app.fullscreen", Road::FullScreen},
    {"Minimize", Command::Minimize, "app.minimize", Road::Minimize},
    {"ZoomWindowIsTheWindowsOwnZoom", Command::ZoomWindow, "app.zoom", Road::Maximize},
};

class CommandRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(CommandRoad, ActionAndWhatItDoes) {
  const RoadCase& row = GetParam();
  const CommandEntry& entry = command_entry(row.command);
  // Shows that the lookup gave back the entry of the command asked for and not a neighbour's.
  EXPECT_EQ(entry.command, row.command);
  EXPECT_EQ(entry.action, row.action);
  EXPECT_EQ(entry.road, row.road);
  // Checked on every row, unlike reload: a command outside Road::Editing must carry Editing::None.
  EXPECT_EQ(entry.editing, row.editing);
  if (row.road == Road::Reload) {
    EXPECT_EQ(entry.reload, row.reload);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& row) { return std::string(row.param.name); });

// Goes over the table itself, where the test above goes over the expected rows, and so meets
// entries that kRoads does not list.
TEST(CommandTable, EachCommandHasOneRowAnActionOfItsOwnAndALabel) {
  std::set<Command> commands;
  std::set<std::string_view> actions;
  for (const CommandEntry& entry : all_commands()) {
    // insert().second is false when the value is already in the set, so the later of two equal
    // entries fails and the message names its action.
    EXPECT_TRUE(commands.insert(entry.command).second) << entry.action << " twice";
    EXPECT_TRUE(actions.insert(entry.action).second) << entry.action << " twice";
    EXPECT_TRUE(entry.action.starts_with("app.") || entry.action.starts_with("win."))
        << entry.action;
    EXPECT_FALSE(command_label(entry.command, "Vornik").empty()) << entry.action;
  }
  // With duplicates ruled out above, the set's size is the number of commands in the table. A
  // command added there without a row in kRoads makes the two numbers differ.
  EXPECT_EQ(commands.size(), std::size(kRoads));
}

// The second name shows that the label is built from the argument and has no product name fixed in
// it.
TEST(CommandTable, AboutNamesTheProduct) {
  EXPECT_EQ(command_label(Command::About, "Vornik"), "About Vornik");
  EXPECT_EQ(command_label(Command::About, "Other Name"), "About Other Name");
}

TEST(CommandTable, OnlyAllowNotificationsIsACheckItemAndItsTickIsTheKeptAnswer) {
  for (const CommandEntry& entry : all_commands()) {
    // The expected value is worked out per entry, so the test fails both when the one check item
    // loses its state and when another command gains one.
    const CheckState expected = entry.command == Command::AllowNotifications
                                    ? CheckState::NotificationAnswer
                                    : CheckState::None;
    EXPECT_EQ(entry.check, expected) << entry.action;
  }
}

}  // namespace
}  // namespace vornik::menu
