#pragma once

// The tokenizer, the pattern parser and the pattern-string generator of
// https://urlpattern.spec.whatwg.org/, over code points.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vornik::url::detail {

enum class TokenType {
  Open,
  Close,
  Regexp,
  Name,
  Char,
  EscapedChar,
  OtherModifier,
  Asterisk,
  End,
  InvalidChar,
};

struct Token {
  TokenType type = TokenType::InvalidChar;
  std::size_t index = 0;
  std::u32string value;
};

enum class TokenizePolicy { Strict, Lenient };

// nullopt when the strict policy meets an error.
std::optional<std::vector<Token>> tokenize(const std::u32string& input, TokenizePolicy policy);

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type = PartType::FixedText;
  std::u32string value;
  PartModifier modifier = PartModifier::None;
  std::u32string name;
  std::u32string prefix;
  std::u32string suffix;
};

struct PatternOptions {
  std::u32string delimiter;
  std::u32string prefix;
};

// Canonicalizes a piece of fixed text of a component; nullopt when it is not valid there.
using EncodingCallback = std::function<std::optional<std::u32string>(const std::u32string&)>;

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string; nullopt on a syntax error or when
// the encoding callback refuses a piece.
std::optional<std::vector<Part>> parse_pattern_string(const std::u32string& input,
                                                      const PatternOptions& options,
                                                      const EncodingCallback& encode);

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::u32string generate_pattern_string(const std::vector<Part>& parts,
                                       const PatternOptions& options);

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
std::u32string escape_pattern_string(const std::u32string& input);

bool is_valid_name_code_point(char32_t c, bool first);

// UTF-8 to code points (nullopt for ill-formed input) and back.
std::optional<std::u32string> to_code_points(std::string_view utf8);
std::string to_utf8(const std::u32string& code_points);

}  // namespace vornik::url::detail
