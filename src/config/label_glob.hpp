#pragma once

// Glob patterns for window and web-view labels, matched against the whole label.

#include <string_view>

namespace vornik {

// `*` matches any run of characters (also none), `?` exactly one character (a UTF-8 sequence);
// every other byte matches itself. A pattern without wildcards matches only its own text.
bool label_glob_matches(std::string_view pattern, std::string_view label);

}  // namespace vornik
