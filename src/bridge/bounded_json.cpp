/*
 * Depth is measured in one pass over the raw text, before any value is built, so text nested too
 * deeply never reaches the parser.
 */
#include "bridge/bounded_json.hpp"

namespace vornik::bridge {

bool nesting_within_bound(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (in_string) {
      // An escape takes the next character with it: in "a\"[" the inner quote does not end the
      // string and the bracket is not counted.
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > kMaxNesting) {
          return false;
        }
        break;
      case ']':
      case '}':
        // Unbalanced text is the parser's to refuse.
        if (depth > 0) {
          --depth;
        }
        break;
      default:
        break;
    }
  }
  return true;
}

std::optional<nlohmann::json> parse_bounded_json(std::string_view text) {
  if (!nesting_within_bound(text)) {
    return std::nullopt;
  }
  // The last argument turns exceptions off, so bad text yields a discarded value.
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace vornik::bridge
