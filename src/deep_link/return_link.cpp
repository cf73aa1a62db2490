#include "deep_link/return_link.hpp"

#include <algorithm>

#include "deep_link/return_link_texts.hpp"
#include "url/urlencoded.hpp"
#include "util/utf8.hpp"

namespace vornik {

namespace texts = deep_link_texts;

namespace {

bool is_return_link(const url::Url& url, const std::vector<std::string>& schemes) {
  // The parser has lower-cased the scheme; the host is compared byte for byte, so "GCAL" and a
  // link without "//" (no host) do not pass.
  return std::find(schemes.begin(), schemes.end(), url.scheme()) != schemes.end() &&
         url.has_host() && url.host() == texts::kReturnLinkHost;
}

}  // namespace

std::string_view first_scalar_values(std::string_view utf8, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); i += read_utf8_unit(utf8, i).length) {
    if (count++ == limit) {
      return utf8.substr(0, i);
    }
  }
  return utf8;
}

std::optional<ReturnOutcome> read_return_link(const url::Url& url,
                                              const std::vector<std::string>& schemes) {
  if (!is_return_link(url, schemes)) {
    return std::nullopt;
  }
  ReturnOutcome outcome;
  const auto query = url.query();
  if (!query) {
    return outcome;
  }
  // Later occurrences of a key override earlier ones.
  for (const auto& [name, value] : url::parse_urlencoded(*query)) {
    if (name == texts::kOkKey) {
      outcome.ok = value == texts::kOkTrueValue;
    } else if (name == texts::kMessageKey) {
      outcome.message = std::string(first_scalar_values(value, texts::kMaxMessageScalarValues));
    }
  }
  return outcome;
}

}  // namespace vornik
