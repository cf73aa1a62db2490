// The menu bar as the user reads it: the menus in order, their items' labels, and the sections.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/menu_bar.hpp"

namespace vornik::menu {
namespace {

using ::testing::ElementsAre;

// "Title: Item, Item | Item": a bar between sections.
std::string menu_text(const Menu& menu, const std::string& product) {
  std::string text = menu_title(menu.id, product) + ":";
  for (std::size_t i = 0; i < menu.sections.size(); ++i) {
    text += i == 0 ? " " : " | ";
    for (std::size_t j = 0; j < menu.sections[i].size(); ++j) {
      text += (j == 0 ? "" : ", ") + command_label(menu.sections[i][j], product);
    }
  }
  return text;
}

TEST(MenuBar, MenusItemsAndSectionsInOrder) {
  std::vector<std::string> bar;
  for (const Menu& menu : menu_bar()) {
    bar.push_back(menu_text(menu, "Vornik"));
  }
  EXPECT_THAT(bar, ElementsAre("Vornik: About Vornik | Allow Notifications | Quit",
                               "File: Open in Browser | Close Window",
                               "Edit: Undo, Redo | Cut, Copy, Paste, Select All | Find\u2026",
                               "View: Reload | Zoom In, Zoom Out, Actual Size | Full Screen",
                               "Window: Minimize, Zoom | Close Window", "Help:"));
}

TEST(MenuBar, TheFirstMenuIsTitledWithTheProduct) {
  EXPECT_EQ(menu_title(menu_bar().front().id, "Other Name"), "Other Name");
}

TEST(MenuBar, NoSectionIsEmpty) {
  for (const Menu& menu : menu_bar()) {
    for (Section section : menu.sections) {
      EXPECT_FALSE(section.empty()) << menu_title(menu.id, "Vornik");
    }
  }
}

// A command without a key would be out of reach unless a menu shows it.
TEST(MenuBar, EveryCommandIsInAMenuOrHasAKeyOnEachPlatform) {
  std::set<Command> shown;
  for (const Menu& menu : menu_bar()) {
    for (Section section : menu.sections) {
      shown.insert(section.begin(), section.end());
    }
  }
  for (const CommandEntry& entry : all_commands()) {
    for (Platform platform : {Platform::Linux, Platform::MacOS}) {
      EXPECT_TRUE(shown.contains(entry.command) ||
                  !command_shortcuts(entry.command, platform).empty())
          << entry.action;
    }
  }
}

}  // namespace
}  // namespace vornik::menu
