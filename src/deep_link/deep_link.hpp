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

void handle_deep_link_urls(const std::vector<std::string>& urls, const shell::AppHandle& app);

std::string build_return_script(const ReturnOutcome& outcome, const AppConfiguration& config);

// A JSON string literal, quotes included.
std::string json_string_literal(std::string_view text);

}  // namespace vornik
