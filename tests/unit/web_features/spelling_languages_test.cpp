/*
 * Checks the two steps from a user's locale settings to spelling dictionaries: two optional
 * strings become an ordered list of languages, and that list is matched against the names of
 * installed dictionaries. Both steps are given their input as arguments, so tables of rows drive
 * them without touching the real environment. A last test builds its own folders of files to check
 * how installed dictionaries are found. The steps are tested apart and share no state here.
 */
#include "web_features/spelling_languages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornik {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct LocaleCase {
  const char* name;
  // Absent and empty are different inputs that are expected to act alike: with an empty string
  // here and nl_NL.UTF-8 in lang, the result is nl_NL.
  std::optional<std::string_view> language;
  std::optional<std::string_view> lang;
  std::vector<std::string> expected;
};

void PrintTo(const LocaleCase& row, std::ostream* out) {
  *out << row.name;
}

class LocaleLanguages : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguages, FromTheEnvironmentsWords) {
  EXPECT_EQ(locale_languages(GetParam().language, GetParam().lang), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleLanguages,
    ::testing::Values(
        LocaleCase{"nothing_set", std::nullopt, std::nullopt, {"en_US"}},
        LocaleCase{"lang_only", std::nullopt, "de_DE.UTF-8", {"de_DE"}},
        LocaleCase{"lang_with_modifier", std::nullopt, "ca_ES.UTF-8@valencia", {"ca_ES"}},
        LocaleCase{"language_list", "fr_CA:fr:en", "fr_CA.UTF-8", {"fr_CA", "fr", "en"}},
        LocaleCase{"language_before_lang", "pt_BR", "de_DE.UTF-8", {"pt_BR"}},
        LocaleCase{"empty_language", "", "nl_NL.UTF-8", {"nl_NL"}},
        LocaleCase{"c_locale", std::nullopt, "C", {"en_US"}},
        LocaleCase{"c_utf8", std::nullopt, "C.UTF-8", {"en_US"}},
        LocaleCase{"posix", "POSIX", "POSIX", {"en_US"}},
        LocaleCase{"empty_entries", "::sv_SE::", std::nullopt, {"sv_SE"}},
        LocaleCase{"repeated", "de:de:en", std::nullopt, {"de", "en"}},
        LocaleCase{"odd_characters", "../../x:it_IT", std::nullopt, {"it_IT"}}),
    [](const auto& row) { return std::string(row.param.name); });

struct DictionaryCase {
  const char* name;
  std::vector<std::string> languages;
  std::vector<std::string> installed;
  std::vector<std::string> expected;
};

void PrintTo(const DictionaryCase& row, std::ostream* out) {
  *out << row.name;
}

class SpellingDictionaries : public ::testing::TestWithParam<DictionaryCase> {};

TEST_P(SpellingDictionaries, InstalledOnesOfTheUsersLanguages) {
  // The order follows the user's languages, not the installed list: fr_CA and fr both lead to
  // fr_FR, which is kept once, and en then adds en_US, although en_US stands first among the
  // installed.
  EXPECT_EQ(spelling_dictionaries(GetParam().languages, GetParam().installed), GetParam().expected);
}

// Without an exact match the choice is not simply the first of the language: en_IE expects en_US
// although en_GB is listed before it. de_CH, with no de_DE installed, does take the first, de_AT.
INSTANTIATE_TEST_SUITE_P(
    Dictionaries, SpellingDictionaries,
    ::testing::Values(
        DictionaryCase{"exact", {"de_DE"}, {"de_DE", "en_US"}, {"de_DE"}},
        DictionaryCase{"no_dictionary", {"fr_FR"}, {"en_US"}, {}},
        DictionaryCase{"nothing_installed", {"en_US"}, {}, {}},
        DictionaryCase{"language_only_home_region", {"fr"}, {"fr_BE", "fr_FR"}, {"fr_FR"}},
        DictionaryCase{"english_prefers_us", {"en"}, {"en_AU", "en_GB", "en_US"}, {"en_US"}},
        DictionaryCase{"other_region_of_the_language", {"en_IE"}, {"en_GB", "en_US"}, {"en_US"}},
        DictionaryCase{"first_of_the_language", {"de_CH"}, {"de_AT", "de_BE"}, {"de_AT"}},
        DictionaryCase{"bare_language_dictionary", {"pt_PT"}, {"pt", "pt_BR"}, {"pt"}},
        DictionaryCase{
            "in_order_each_once", {"fr_CA", "fr", "en"}, {"en_US", "fr_FR"}, {"fr_FR", "en_US"}},
        DictionaryCase{"prefix_is_not_a_language", {"e"}, {"en_US"}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SpellingDictionaries, InstalledAreThoseWithBothFiles) {
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("vornik-dictionaries-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "one");
  std::filesystem::create_directories(root / "two");
  // en_US is complete in both folders and must come out once; de_DE has no .aff file and must not
  // come out.
  for (const char* file : {"one/en_US.dic", "one/en_US.aff", "one/de_DE.dic", "two/fr_FR.aff",
                           "two/fr_FR.dic", "two/README.txt", "two/en_US.dic", "two/en_US.aff"}) {
    std::ofstream(root / file) << "x";
  }
  EXPECT_THAT(installed_dictionaries({root / "one", root / "two", root / "missing"}),
              ElementsAre("en_US", "fr_FR"));
  EXPECT_THAT(installed_dictionaries({root / "missing"}), IsEmpty());
  // The checks above are EXPECTs, so a mismatch still reaches this clean-up.
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vornik
