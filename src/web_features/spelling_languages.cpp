/*
 * Turns locale variables into an ordered list of language names and matches them against the
 * dictionaries found on disk. The steps are separate calls: locale_languages gives the wishes,
 * installed_dictionaries scans the folders, and spelling_dictionaries picks at most one dictionary
 * for each wish. The order of preference is kept throughout, and names are compared exactly, case
 * included.
 */
#include "web_features/spelling_languages.hpp"

#include <algorithm>
#include <set>
#include <system_error>

namespace vornik {
namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; nothing for a locale that names no language.
std::optional<std::string> language_of(std::string_view locale) {
  std::size_t end = locale.find_first_of(".@");
  std::string_view name = locale.substr(0, end);
  if (name.empty() || name == "C" || name == "POSIX") {
    return std::nullopt;
  }
  for (char c : name) {
    bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!fits) {
      return std::nullopt;
    }
  }
  return std::string(name);
}

std::string_view language_part(std::string_view name) {
  return name.substr(0, name.find('_'));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// Tries the nearest match first. For "pt_BR" that is "pt_BR", "pt", "pt_PT", then whichever "pt"
// dictionary comes first in the installed list.
std::optional<std::string> dictionary_for(const std::string& language,
                                          const std::vector<std::string>& installed) {
  auto has = [&](const std::string& name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
  };
  if (has(language)) {
    return language;
  }
  std::string base(language_part(language));
  if (has(base)) {
    return base;
  }
  // English has no region spelled like its language, so "en" must map to "US" where "de" simply
  // gives "DE".
  std::string home_region = base + "_" + (base == "en" ? std::string("US") : upper(base));
  if (has(home_region)) {
    return home_region;
  }
  for (const auto& name : installed) {
    if (language_part(name) == base) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> locale_languages(std::optional<std::string_view> language_variable,
                                          std::optional<std::string_view> lang_variable) {
  std::vector<std::string> languages;
  if (language_variable) {
    std::string_view rest = *language_variable;
    // The entry is handled before the test for a further colon, so the last one counts too; in
    // "de::en" the empty middle entry is skipped.
    while (true) {
      std::size_t colon = rest.find(':');
      if (auto language = language_of(rest.substr(0, colon))) {
        if (std::find(languages.begin(), languages.end(), *language) == languages.end()) {
          languages.push_back(*language);
        }
      }
      if (colon == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(colon + 1);
    }
  }
  // LANG counts only when LANGUAGE gave nothing usable: LANGUAGE "C" with LANG "de_DE.UTF-8" gives
  // "de_DE".
  if (languages.empty() && lang_variable) {
    if (auto language = language_of(*lang_variable)) {
      languages.push_back(*language);
    }
  }
  if (languages.empty()) {
    languages.emplace_back("en_US");
  }
  return languages;
}

std::vector<std::string> spelling_dictionaries(const std::vector<std::string>& languages,
                                               const std::vector<std::string>& installed) {
  std::vector<std::string> dictionaries;
  for (const auto& language : languages) {
    auto dictionary = dictionary_for(language, installed);
    // Two languages may end at one dictionary: with only "de_DE" installed, "de_AT" and "de_CH"
    // both find it.
    if (dictionary &&
        std::find(dictionaries.begin(), dictionaries.end(), *dictionary) == dictionaries.end()) {
      dictionaries.push_back(*dictionary);
    }
  }
  return dictionaries;
}

std::vector<std::string> installed_dictionaries(const std::vector<std::filesystem::path>& folders) {
  std::set<std::string> names;
  for (const auto& folder : folders) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // The error_code forms do not throw for a missing or unreadable folder; an error ends this
    // folder and keeps the names gathered so far.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      const std::filesystem::path& path = it->path();
      if (path.extension() != ".dic") {
        continue;
      }
      std::filesystem::path affix = path;
      affix.replace_extension(".aff");
      std::error_code missing;
      if (std::filesystem::exists(affix, missing)) {
        names.insert(path.stem().string());
      }
    }
  }
  // The set has sorted the names and merged those found in several folders.
  return {names.begin(), names.end()};
}

std::vector<std::filesystem::path> system_dictionary_folders() {
  return {"/usr/share/hunspell", "/usr/share/myspell"};
}

}  // namespace vornik
