/*
 * Checks that find_home_folder prefers a non-empty HOME and otherwise gives what the user database
 * says. The fixture saves HOME before each test and puts it back afterwards, because the tests
 * change it for the whole process.
 */
#include "platform/posix/home_folder.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vornik {
namespace {

class HomeFolder : public ::testing::Test {
 protected:
  HomeFolder() {
    if (const char* home = std::getenv("HOME")) {
      saved_ = home;
    }
  }
  ~HomeFolder() override {
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

  // No entry or an empty folder gives nullopt, which the lookup must then answer too.
  static std::optional<std::string> from_user_database() {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0') {
      return std::nullopt;
    }
    return std::string(entry->pw_dir);
  }

 private:
  // Empty optional means HOME was unset, which differs from set but empty.
  std::optional<std::string> saved_;
};

TEST_F(HomeFolder, HomeVariableWhenSet) {
  setenv("HOME", "/some/where else", 1);
  EXPECT_EQ(find_home_folder(), "/some/where else");
}

TEST_F(HomeFolder, UserDatabaseWhenHomeIsEmptyOrUnset) {
  setenv("HOME", "", 1);
  EXPECT_EQ(find_home_folder(), from_user_database());
  unsetenv("HOME");
  EXPECT_EQ(find_home_folder(), from_user_database());
}

}  // namespace
}  // namespace vornik
