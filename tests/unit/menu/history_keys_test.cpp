// The history keys of each platform, the words the script posts, and the script each platform
// gets with its own keys in it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_names.hpp"
#include "menu/history_keys.hpp"

namespace vornik::menu {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Puts a platform's history shortcuts into one line of text each, the posted word and then the
// keys, such as "back Alt+Left". The order of history_shortcuts is kept, so the ElementsAre checks
// below also fix back before forward.
std::vector<std::string> keys_of(Platform platform) {
  std::vector<std::string> keys;
  for (const HistoryShortcut& key : history_shortcuts(platform)) {
    keys.push_back(std::string(history_word(key.direction)) + " " + shortcut_name(key.shortcut));
  }
  return keys;
}

TEST(HistoryKeys, AltAndTheArrowsOnLinux) {
  EXPECT_THAT(keys_of(Platform::Linux), ElementsAre("back Alt+Left", "forward Alt+Right"));
}

// Option and the arrows move by word there.
TEST(HistoryKeys, CommandAndTheBracketsOnMacOS) {
  EXPECT_THAT(keys_of(Platform::MacOS), ElementsAre("back Command+[", "forward Command+]"));
}

// The words are matched whole and by case: "Back", the empty text and the longer "backward" give
// no direction.
TEST(HistoryKeys, TheWordsTheScriptPostsNameTheirDirection) {
  EXPECT_EQ(history_word(Direction::Back), "back");
  EXPECT_EQ(history_word(Direction::Forward), "forward");
  EXPECT_EQ(history_direction("back"), Direction::Back);
  EXPECT_EQ(history_direction("forward"), Direction::Forward);
  EXPECT_EQ(history_direction("Back"), std::nullopt);
  EXPECT_EQ(history_direction(""), std::nullopt);
  EXPECT_EQ(history_direction("backward"), std::nullopt);
}

// The objects are looked for as plain text, so spacing, property order and quotes count. All four
// modifiers are written out, the false ones too.
constexpr const char* kLinuxBack =
    R"({key: "ArrowLeft", ctrlKey: false, altKey: true, shiftKey: false, metaKey: false, go: "back"})";
constexpr const char* kLinuxForward =
    R"({key: "ArrowRight", ctrlKey: false, altKey: true, shiftKey: false, metaKey: false, go: "forward"})";
constexpr const char* kMacOSBack =
    R"({key: "[", ctrlKey: false, altKey: false, shiftKey: false, metaKey: true, go: "back"})";
constexpr const char* kMacOSForward =
    R"({key: "]", ctrlKey: false, altKey: false, shiftKey: false, metaKey: true, go: "forward"})";

TEST(HistoryKeysScript, HoldsLinuxsKeysOnLinux) {
  const std::string script = history_keys_script(Platform::Linux);
  // Asks for both objects in one array, back first, with nothing before, between or after them but
  // the comma and blank.
  EXPECT_THAT(script, HasSubstr(std::string("[") + kLinuxBack + ", " + kLinuxForward + "]"));
  // metaKey stands for Command in the macOS objects, so a true one here would mean that a macOS
  // key had got into the Linux script.
  EXPECT_THAT(script, Not(HasSubstr("metaKey: true")));
  // The marker must be gone, which shows that the keys took its place and were not merely added
  // beside it.
  EXPECT_THAT(script, Not(HasSubstr("/*HISTORY_KEYS*/")));
}

TEST(HistoryKeysScript, HoldsMacOSsKeysOnMacOS) {
  const std::string script = history_keys_script(Platform::MacOS);
  EXPECT_THAT(script, HasSubstr(std::string("[") + kMacOSBack + ", " + kMacOSForward + "]"));
  EXPECT_THAT(script, Not(HasSubstr("ArrowLeft")));
  EXPECT_THAT(script, Not(HasSubstr("/*HISTORY_KEYS*/")));
}

// The handler's name and the posted variable are matched as text, so renaming either in the script
// means changing this line too.
TEST(HistoryKeysScript, PostsToTheHistoryHandler) {
  EXPECT_THAT(history_keys_script(Platform::Linux),
              HasSubstr("window.webkit.messageHandlers['vornikHistory'].postMessage(where)"));
}

}  // namespace
}  // namespace vornik::menu
