/*
 * Matches the languages of the user's locale against the installed dictionaries and sets up the
 * web context's spell checking with the result, or turns it off when nothing matches.
 */
#include "platform/gtk/spell_checking.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web_features/spelling_languages.hpp"

namespace vornik::platform::gtk {
namespace {

// Keeps an unset variable (nullopt) apart from one set to an empty value.
std::optional<std::string_view> variable(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

void configure_spell_checking(WebKitWebContext* context) {
  std::vector<std::string> dictionaries =
      spelling_dictionaries(locale_languages(variable("LANGUAGE"), variable("LANG")),
                            installed_dictionaries(system_dictionary_folders()));
  if (dictionaries.empty()) {
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    return;
  }
  // WebKit wants a null-terminated array of C strings. These pointers borrow from `dictionaries`,
  // which must stay unchanged until the call below.
  std::vector<const char*> names;
  for (const auto& name : dictionaries) {
    names.push_back(name.c_str());
  }
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, names.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace vornik::platform::gtk
