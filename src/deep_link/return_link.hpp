#pragma once

// Whether a URL is a return link, and the outcome it carries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deep_link/deep_link.hpp"
#include "url/url.hpp"

namespace vornik {

// The outcome of a return link, or nothing when the URL is not one. `schemes` are the
// program's own URL schemes.
std::optional<ReturnOutcome> read_return_link(const url::Url& url,
                                              const std::vector<std::string>& schemes);

// The first `limit` Unicode scalar values of valid UTF-8 text.
std::string_view first_scalar_values(std::string_view utf8, std::size_t limit);

}  // namespace vornik
