#pragma once

// JSON from a page, read with a bound on its nesting: every walk over page data can then be
// as deep as it likes without running out of stack.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vornik::bridge {

// Far above what any command's arguments need.
inline constexpr std::size_t kMaxNesting = 256;

// Whether no array or object in the text lies deeper than kMaxNesting. Says nothing of
// whether the text is JSON.
bool nesting_within_bound(std::string_view text);

// The value, or nothing when the text is not JSON or is nested deeper than kMaxNesting.
std::optional<nlohmann::json> parse_bounded_json(std::string_view text);

}  // namespace vornik::bridge
