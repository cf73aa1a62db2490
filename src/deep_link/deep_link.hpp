#pragma once

// Return links (vornikapp://gcal?ok=...&msg=...) handed to the program by the system.

#include <string>
#include <string_view>
#include <vector>

#include "config/app_configuration.hpp"
#include "shell/shell.hpp"

namespace vornik {

struct ReturnOutcome {
  bool ok = false;
  std::string message;  // at most 300 Unicode scalar values
};

// The listener of the URL-scheme service: brings the main window forward and tells its page the
// outcome of each return link in `urls`. A request with any text that is not a URL is dropped.
void handle_deep_link_urls(const std::vector<std::string>& urls, const shell::AppHandle& app);

std::string build_return_script(const ReturnOutcome& outcome, const AppConfiguration& config);

// A JSON string literal, quotes included: quote and backslash escaped, control characters
// escaped (the short forms where JSON has them, else four lower-case hex digits), everything else
// (UTF-8 text, '/', U+2028, U+2029) copied unchanged. Safe inside a script since ES2019; not
// meant for an HTML context.
std::string json_string_literal(std::string_view text);

}  // namespace vornik
