#pragma once

// The one rule by which URLs leave the window: web, mail and phone addresses go to the
// system's default handler, anything else is dropped.

#include <string_view>

#include "shell/shell.hpp"

namespace vornik {

// Whether the text begins with "https://", "http://", "mailto:" or "tel:" (case-sensitive).
bool passes_external_opening_rule(std::string_view url_text);

// Whether the system's URL opener can take the text as it is: it takes a C string, so a text
// with a NUL in it would arrive cut short, and what comes before the NUL is not what the page
// asked for. The URL opener drops such a text.
bool reaches_system_unchanged(std::string_view url_text);

// Hands the text to the URL opener when it passes the rule, unchanged but for a mail link
// losing its attachments. Reports nothing.
void apply_external_opening_rule(const shell::AppHandle& app, std::string_view url_text);

}  // namespace vornik
