#pragma once

// Which dictionaries spell checking uses: the user's locale languages that have one installed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// The languages of the user's locale, most preferred first, as dictionary names ("de_DE",
// "pt"): the colon-separated LANGUAGE list, else LANG; English ("en_US") when neither names a
// language (unset, empty, "C", "POSIX").
std::vector<std::string> locale_languages(std::optional<std::string_view> language_variable,
                                          std::optional<std::string_view> lang_variable);

// The installed dictionaries for these languages, in the same order and each once: a
// dictionary named as the language, else one of the same language in the same region
// ("fr" -> "fr_FR", "en" -> "en_US"), else the first of that language. A language without a
// dictionary is left out, so the list may be empty.
std::vector<std::string> spelling_dictionaries(const std::vector<std::string>& languages,
                                               const std::vector<std::string>& installed);

// The names of the hunspell dictionaries (".dic" with its ".aff") in these folders, sorted.
// Missing folders are skipped.
std::vector<std::string> installed_dictionaries(const std::vector<std::filesystem::path>& folders);

// Where Debian's hunspell packages put their dictionaries.
std::vector<std::filesystem::path> system_dictionary_folders();

}  // namespace vornik
