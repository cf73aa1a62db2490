// https://urlpattern.spec.whatwg.org/#parsing-patterns and
// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string

#include "url/pattern_parts.hpp"

namespace vornik::url::detail {
namespace {

// https://urlpattern.spec.whatwg.org/#full-wildcard-regexp-value
constexpr char32_t kFullWildcardRegexp[] = U".*";

bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// `input` with a U+005C (\) before each of `special`.
std::u32string escape_with_backslash(const std::u32string& input, std::u32string_view special) {
  std::u32string out;
  for (char32_t c : input) {
    if (special.find(c) != std::u32string_view::npos)
      out.push_back(U'\\');
    out.push_back(c);
  }
  return out;
}

// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
std::u32string escape_regexp_string(const std::u32string& input) {
  return escape_with_backslash(input, U".+*?^${}()[]|/\\");
}

class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options,
                const EncodingCallback& encode)
      : tokens_(std::move(tokens)), encode_(encode) {
    // https://urlpattern.spec.whatwg.org/#generate-a-segment-wildcard-regexp
    segment_wildcard_regexp_ = U"[^" + escape_regexp_string(options.delimiter) + U"]+?";
    prefix_code_point_ = options.prefix;
  }

  std::optional<std::vector<Part>> run();

 private:
  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-token
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type)
      return nullptr;
    return &tokens_[index_++];
  }
  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-modifier-token
  const Token* try_consume_modifier() {
    if (const Token* token = try_consume(TokenType::OtherModifier))
      return token;
    return try_consume(TokenType::Asterisk);
  }
  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-regexp-or-wildcard-token
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::Regexp);
    if (name_token == nullptr && token == nullptr)
      token = try_consume(TokenType::Asterisk);
    return token;
  }
  // https://urlpattern.spec.whatwg.org/#consume-text
  std::u32string consume_text() {
    std::u32string result;
    while (true) {
      const Token* token = try_consume(TokenType::Char);
      if (token == nullptr)
        token = try_consume(TokenType::EscapedChar);
      if (token == nullptr)
        break;
      result += token->value;
    }
    return result;
  }
  // https://urlpattern.spec.whatwg.org/#maybe-add-a-part-from-the-pending-fixed-value
  // Returns false where the standard throws (the encoding callback failed).
  bool maybe_add_pending_fixed_value() {
    if (pending_fixed_value_.empty())
      return true;
    auto encoded = encode_(pending_fixed_value_);
    if (!encoded)
      return false;
    pending_fixed_value_.clear();
    parts_.push_back({PartType::FixedText, std::move(*encoded), PartModifier::None, {}, {}, {}});
    return true;
  }
  bool add_part(const std::u32string& prefix, const Token* name_token,
                const Token* regexp_or_wildcard_token, const std::u32string& suffix,
                const Token* modifier_token);

  std::vector<Token> tokens_;
  const EncodingCallback& encode_;
  std::u32string segment_wildcard_regexp_;
  std::u32string prefix_code_point_;
  std::vector<Part> parts_;
  std::u32string pending_fixed_value_;
  std::size_t index_ = 0;
  std::size_t next_numeric_name_ = 0;
};

// https://urlpattern.spec.whatwg.org/#add-a-part
// Returns false where the standard throws a TypeError.
bool PatternParser::add_part(const std::u32string& prefix, const Token* name_token,
                             const Token* regexp_or_wildcard_token, const std::u32string& suffix,
                             const Token* modifier_token) {
  // 1. Let modifier be "none".
  PartModifier modifier = PartModifier::None;
  // 2. If modifier token is not null: "?" gives "optional", "*" "zero-or-more", "+"
  //    "one-or-more".
  if (modifier_token != nullptr) {
    if (modifier_token->value == U"?")
      modifier = PartModifier::Optional;
    if (modifier_token->value == U"*")
      modifier = PartModifier::ZeroOrMore;
    if (modifier_token->value == U"+")
      modifier = PartModifier::OneOrMore;
  }
  // 3. If name token is null and regexp or wildcard token is null and modifier is "none":
  //    append prefix to the end of parser's pending fixed value, and return.
  if (name_token == nullptr && regexp_or_wildcard_token == nullptr &&
      modifier == PartModifier::None) {
    pending_fixed_value_ += prefix;
    return true;
  }
  // 4. Run maybe add a part from the pending fixed value given parser.
  if (!maybe_add_pending_fixed_value())
    return false;
  // 5. If name token is null and regexp or wildcard token is null:
  if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
    // 2. If prefix is the empty string, then return.
    if (prefix.empty())
      return true;
    // 3-6. Append a "fixed-text" part of the encoded prefix with modifier, and return.
    auto encoded = encode_(prefix);
    if (!encoded)
      return false;
    parts_.push_back({PartType::FixedText, std::move(*encoded), modifier, {}, {}, {}});
    return true;
  }
  // 6. Let regexp value be the empty string.
  std::u32string regexp_value;
  // 7. If regexp or wildcard token is null, then set regexp value to parser's segment wildcard
  //    regexp.
  // 8. Otherwise if regexp or wildcard token's type is "asterisk", then set regexp value to the
  //    full wildcard regexp value.
  // 9. Otherwise set regexp value to regexp or wildcard token's value.
  if (regexp_or_wildcard_token == nullptr) {
    regexp_value = segment_wildcard_regexp_;
  } else if (regexp_or_wildcard_token->type == TokenType::Asterisk) {
    regexp_value = kFullWildcardRegexp;
  } else {
    regexp_value = regexp_or_wildcard_token->value;
  }
  // 10. Let type be "regexp".
  PartType type = PartType::Regexp;
  // 11. If regexp value is parser's segment wildcard regexp: set type to "segment-wildcard" and
  //     regexp value to the empty string.
  // 12. Otherwise if regexp value is the full wildcard regexp value: set type to "full-wildcard"
  //     and regexp value to the empty string.
  if (regexp_value == segment_wildcard_regexp_) {
    type = PartType::SegmentWildcard;
    regexp_value.clear();
  } else if (regexp_value == kFullWildcardRegexp) {
    type = PartType::FullWildcard;
    regexp_value.clear();
  }
  // 13. Let name be the empty string.
  // 14. If name token is not null, then set name to name token's value.
  // 15. Otherwise, set name to parser's next numeric name, serialized, and increment parser's
  //     next numeric name by 1.
  std::u32string name;
  if (name_token != nullptr) {
    name = name_token->value;
  } else {
    for (char c : std::to_string(next_numeric_name_++))
      name.push_back(static_cast<char32_t>(c));
  }
  // 16. If the result of running is a duplicate name given parser and name is true, then throw a
  //     TypeError.
  for (const Part& part : parts_) {
    if (part.name == name)
      return false;
  }
  // 17. Let encoded prefix be the result of running parser's encoding callback given prefix.
  // 18. Let encoded suffix be the result of running parser's encoding callback given suffix.
  auto encoded_prefix = encode_(prefix);
  auto encoded_suffix = encode_(suffix);
  if (!encoded_prefix || !encoded_suffix)
    return false;
  // 19-20. Append a part of type, regexp value, modifier, name, encoded prefix and encoded
  //        suffix to parser's part list.
  parts_.push_back({type, std::move(regexp_value), modifier, std::move(name),
                    std::move(*encoded_prefix), std::move(*encoded_suffix)});
  return true;
}

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string, from step 3 (steps 1-2 are the
// constructor and the tokenizing). Nothing where the standard throws a TypeError.
std::optional<std::vector<Part>> PatternParser::run() {
  // 3. While parser's index is less than parser's token list's size:
  while (index_ < tokens_.size()) {
    // 1. Let char token be the result of running try to consume a token given parser and
    //    "char".
    const Token* char_token = try_consume(TokenType::Char);
    // 2. Let name token be the result of running try to consume a token given parser and
    //    "name".
    const Token* name_token = try_consume(TokenType::Name);
    // 3. Let regexp or wildcard token be the result of running try to consume a regexp or
    //    wildcard token given parser and name token.
    const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
    // 4. If name token is not null or regexp or wildcard token is not null:
    if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
      // 1. Let prefix be the empty string.
      // 2. If char token is not null then set prefix to char token's value.
      std::u32string prefix;
      if (char_token != nullptr)
        prefix = char_token->value;
      // 3. If prefix is not the empty string and not options's prefix code point: append prefix
      //    to the end of parser's pending fixed value, and set prefix to the empty string.
      if (!prefix.empty() && prefix != prefix_code_point_) {
        pending_fixed_value_ += prefix;
        prefix.clear();
      }
      // 4. Run maybe add a part from the pending fixed value given parser.
      if (!maybe_add_pending_fixed_value())
        return std::nullopt;
      // 5. Let modifier token be the result of running try to consume a modifier token given
      //    parser.
      const Token* modifier_token = try_consume_modifier();
      // 6. Run add a part given parser, prefix, name token, regexp or wildcard token, the empty
      //    string, and modifier token.
      if (!add_part(prefix, name_token, regexp_or_wildcard_token, U"", modifier_token)) {
        return std::nullopt;
      }
      // 7. Continue.
      continue;
    }
    // 5. Let fixed token be char token.
    // 6. If fixed token is null, then set fixed token to the result of running try to consume a
    //    token given parser and "escaped-char".
    const Token* fixed_token = char_token;
    if (fixed_token == nullptr)
      fixed_token = try_consume(TokenType::EscapedChar);
    // 7. If fixed token is not null: append fixed token's value to parser's pending fixed value,
    //    and continue.
    if (fixed_token != nullptr) {
      pending_fixed_value_ += fixed_token->value;
      continue;
    }
    // 8-9. Let open token be the result of running try to consume a token given parser and
    //      "open". If open token is not null:
    if (try_consume(TokenType::Open) != nullptr) {
      // 1. Let prefix be the result of running consume text given parser.
      const std::u32string prefix = consume_text();
      // 2. Set name token to the result of running try to consume a token given parser and
      //    "name".
      const Token* group_name = try_consume(TokenType::Name);
      // 3. Set regexp or wildcard token to the result of running try to consume a regexp or
      //    wildcard token given parser and name token.
      const Token* group_regexp = try_consume_regexp_or_wildcard(group_name);
      // 4. Let suffix be the result of running consume text given parser.
      const std::u32string suffix = consume_text();
      // 5. Run consume a required token given parser and "close".
      if (try_consume(TokenType::Close) == nullptr)
        return std::nullopt;
      // 6. Set modifier token to the result of running try to consume a modifier token given
      //    parser.
      const Token* modifier_token = try_consume_modifier();
      // 7. Run add a part given parser, prefix, name token, regexp or wildcard token, suffix,
      //    and modifier token.
      if (!add_part(prefix, group_name, group_regexp, suffix, modifier_token)) {
        return std::nullopt;
      }
      // 8. Continue.
      continue;
    }
    // 10. Run maybe add a part from the pending fixed value given parser.
    if (!maybe_add_pending_fixed_value())
      return std::nullopt;
    // 11. Run consume a required token given parser and "end".
    if (try_consume(TokenType::End) == nullptr)
      return std::nullopt;
  }
  // 4. Return parser's part list.
  return std::move(parts_);
}

// https://urlpattern.spec.whatwg.org/#convert-a-modifier-to-a-string
std::u32string modifier_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::Optional:
      return U"?";
    case PartModifier::ZeroOrMore:
      return U"*";
    case PartModifier::OneOrMore:
      return U"+";
    case PartModifier::None:
      break;
  }
  return U"";
}

}  // namespace

std::optional<std::vector<Part>> parse_pattern_string(const std::u32string& input,
                                                      const PatternOptions& options,
                                                      const EncodingCallback& encode) {
  auto tokens = tokenize(input, TokenizePolicy::Strict);
  if (!tokens)
    return std::nullopt;
  return PatternParser(std::move(*tokens), options, encode).run();
}

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
std::u32string escape_pattern_string(const std::u32string& input) {
  return escape_with_backslash(input, U"+*?:{}()\\");
}

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::u32string generate_pattern_string(const std::vector<Part>& parts,
                                       const PatternOptions& options) {
  const std::u32string segment_wildcard_regexp =
      U"[^" + escape_regexp_string(options.delimiter) + U"]+?";
  // 1. Let result be the empty string.
  std::u32string result;
  // 3. For each index of index list:
  for (std::size_t index = 0; index < parts.size(); ++index) {
    // 1. Let part be part list[index].
    const Part& part = parts[index];
    // 2. Let previous part be part list[index - 1] if index is greater than 0, otherwise null.
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    // 3. Let next part be part list[index + 1] if index is less than index list's size - 1,
    //    otherwise null.
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    // 4. If part's type is "fixed-text": the escaped value, in "{" "}" with the modifier when
    //    there is one; continue.
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_pattern_string(part.value);
      } else {
        result += U"{" + escape_pattern_string(part.value) + U"}" + modifier_string(part.modifier);
      }
      continue;
    }
    // 5. Let custom name be true if part's name[0] is not an ASCII digit; otherwise false.
    const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name[0]);
    // 6. Let needs grouping be true if part's suffix is not the empty string, or part's prefix is
    //    not the empty string and is not options's prefix code point.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // 7. If needs grouping is false, custom name is true, part's type is "segment-wildcard",
    //    part's modifier is "none", and next part is not null with an empty prefix and suffix:
    if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
        part.modifier == PartModifier::None && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::FixedText) {
        // 1. If next part's type is "fixed-text": needs grouping when next part's value's first
        //    code point is a valid name code point (not a first one).
        needs_grouping = !next->value.empty() && is_valid_name_code_point(next->value[0], false);
      } else {
        // 2. Otherwise: needs grouping when next part's name[0] is an ASCII digit.
        needs_grouping = !next->name.empty() && is_ascii_digit(next->name[0]);
      }
    }
    // 8. If needs grouping is false, part's prefix is the empty string, previous part is not
    //    null, previous part's type is "fixed-text", and previous part's value's last code point
    //    is options's prefix code point, then set needs grouping to true.
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::FixedText && !previous->value.empty() &&
        options.prefix.size() == 1 && previous->value.back() == options.prefix[0]) {
      needs_grouping = true;
    }
    // 9. If needs grouping is true, then append "{" to the end of result.
    if (needs_grouping)
      result += U"{";
    // 10. Append the result of running escape a pattern string given part's prefix.
    result += escape_pattern_string(part.prefix);
    // 11. If custom name is true: append ":" and part's name.
    if (custom_name)
      result += U":" + part.name;
    if (part.type == PartType::Regexp) {
      // 12. If part's type is "regexp": append "(", part's value and ")".
      result += U"(" + part.value + U")";
    } else if (part.type == PartType::SegmentWildcard && !custom_name) {
      // 13. Otherwise if part's type is "segment-wildcard" and custom name is false: append "(",
      //     the segment wildcard regexp of options and ")".
      result += U"(" + segment_wildcard_regexp + U")";
    } else if (part.type == PartType::FullWildcard) {
      // 14. Otherwise if part's type is "full-wildcard":
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::FixedText ||
           previous->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
        // 1. If custom name is false and previous part is null, or previous part's type is
        //    "fixed-text", or previous part's modifier is not "none", or needs grouping is true,
        //    or part's prefix is not the empty string, then append "*".
        result += U"*";
      } else {
        // 2. Otherwise, append "(", full wildcard regexp value and ")".
        result += U"(";
        result += kFullWildcardRegexp;
        result += U")";
      }
    }
    // 15. If part's type is "segment-wildcard", custom name is true, part's suffix is not the
    //     empty string, and its first code point is a valid name code point (not a first one),
    //     then append U+005C (\).
    if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(part.suffix[0], false)) {
      result += U"\\";
    }
    // 16. Append the result of running escape a pattern string given part's suffix.
    result += escape_pattern_string(part.suffix);
    // 17. If needs grouping is true, then append "}" to the end of result.
    if (needs_grouping)
      result += U"}";
    // 18. Append the result of running convert a modifier to a string given part's modifier.
    result += modifier_string(part.modifier);
  }
  // 4. Return result.
  return result;
}

}  // namespace vornik::url::detail
