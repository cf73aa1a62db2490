/*
 * Checks a URL text against a list of prefixes and hands a text that passes to the app's URL
 * opener, after without_attachments() has been applied.
 */
#include "page/external_opening.hpp"

#include <string>

#include "names/shared_names.hpp"
#include "page/mail_link.hpp"

namespace vornik {

bool passes_external_opening_rule(std::string_view url_text) {
  // Compared byte for byte, so "HTTPS://" is not one of them.
  for (std::string_view prefix : kExternalPrefixes) {
    // A text shorter than the prefix yields a shorter piece and compares unequal.
    if (url_text.substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

bool reaches_system_unchanged(std::string_view url_text) {
  return url_text.find('\0') == std::string_view::npos;
}

void apply_external_opening_rule(const shell::AppHandle& app, std::string_view url_text) {
  if (passes_external_opening_rule(url_text)) {
    app.services().open_url(without_attachments(url_text));
  }
}

}  // namespace vornik
