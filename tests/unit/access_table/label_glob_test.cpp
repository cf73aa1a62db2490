/*
 * Checks the small pattern language for labels: `*` stands for any run of characters, an empty one
 * included, `?` for exactly one, and all else for itself. A table covers the rules and a very long
 * label covers the running time.
 */
#include <gtest/gtest.h>

#include "config/label_glob.hpp"

namespace {

TEST(LabelGlob, MatchesTheWholeLabel) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  // A pattern has to use up the whole label. "*a*a*a*a*" needs four a's and "banana" has three;
  // "a*b*c" fails on "aXbYcZ" because the Z is left over after the c.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "MAIN", false},
      {"main", "main2", false},
      {"main", "xmain", false},
      {"main", "mai", false},
      {"main", "", false},
      {"main", "main ", false},
      {"", "", true},
      {"", "main", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"**", "x", true},
      {"m*", "main", true},
      {"m*", "m", true},
      {"m*", "xm", false},
      {"*n", "main", true},
      {"*n", "mains", false},
      {"m*n", "main", true},
      {"m*n", "mn", true},
      {"m*n", "mainx", false},
      {"*a*a*", "banana", true},
      {"*a*a*a*a*", "banana", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"?", "m", true},
      {"?", "", false},
      {"?", "mm", false},
      {"m??n", "main", true},
      {"m??n", "man", false},
      {"ma?n*", "main-window", true},
      // `?` takes one character, whatever its length in bytes.
      {"?", "\xC3\xA9", true},
      {"??", "\xC3\xA9", false},
      {"m?in", "m\xC3\xA4in", true},
      {"*\xC3\xA9", "caf\xC3\xA9", true},
      // No other wildcard syntax: these are plain characters.
      {"[m]ain", "main", false},
      {"[m]ain", "[m]ain", true},
      {"m\\*", "m\\x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pattern '") + c.pattern + "', label '" + c.label + "'");
    EXPECT_EQ(vornik::label_glob_matches(c.pattern, c.label), c.matches);
  }
}

TEST(LabelGlob, LongLabelWithManyStars) {
  // Backing up only to the latest star keeps this linear-ish rather than exponential.
  const std::string label(100000, 'a');
  // With no b in the label, the matcher has to try every place for the last star before it can
  // refuse. The second pattern ends in a star and takes the rest.
  EXPECT_FALSE(vornik::label_glob_matches("*a*a*a*a*a*a*a*a*b", label));
  EXPECT_TRUE(vornik::label_glob_matches("*a*a*a*a*a*a*a*a*", label));
}

}  // namespace
