// https://urlpattern.spec.whatwg.org/#parsing-patterns and
// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string

#include "url/pattern_parts.hpp"

namespace vornik::url::detail {
namespace {

constexpr char32_t kFullWildcardRegexp[] = U".*";

bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
std::u32string escape_regexp_string(const std::u32string& input) {
  static constexpr std::u32string_view kSpecial = U".+*?^${}()[]|/\\";
  std::u32string out;
  for (char32_t c : input) {
    if (kSpecial.find(c) != std::u32string_view::npos)
      out.push_back(U'\\');
    out.push_back(c);
  }
  return out;
}

class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options,
                const EncodingCallback& encode)
      : tokens_(std::move(tokens)), encode_(encode) {
    segment_wildcard_regexp_ = U"[^" + escape_regexp_string(options.delimiter) + U"]+?";
    prefix_code_point_ = options.prefix;
  }

  std::optional<std::vector<Part>> run();

 private:
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type)
      return nullptr;
    return &tokens_[index_++];
  }
  const Token* try_consume_modifier() {
    if (const Token* token = try_consume(TokenType::kOtherModifier))
      return token;
    return try_consume(TokenType::kAsterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::kRegexp);
    if (name_token == nullptr && token == nullptr)
      token = try_consume(TokenType::kAsterisk);
    return token;
  }
  std::u32string consume_text() {
    std::u32string result;
    while (true) {
      const Token* token = try_consume(TokenType::kChar);
      if (token == nullptr)
        token = try_consume(TokenType::kEscapedChar);
      if (token == nullptr)
        break;
      result += token->value;
    }
    return result;
  }
  bool maybe_add_pending_fixed_value() {
    if (pending_fixed_value_.empty())
      return true;
    auto encoded = encode_(pending_fixed_value_);
    if (!encoded)
      return false;
    pending_fixed_value_.clear();
    parts_.push_back({PartType::kFixedText, std::move(*encoded), PartModifier::kNone, {}, {}, {}});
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

bool PatternParser::add_part(const std::u32string& prefix, const Token* name_token,
                             const Token* regexp_or_wildcard_token, const std::u32string& suffix,
                             const Token* modifier_token) {
  PartModifier modifier = PartModifier::kNone;
  if (modifier_token != nullptr) {
    if (modifier_token->value == U"?")
      modifier = PartModifier::kOptional;
    if (modifier_token->value == U"*")
      modifier = PartModifier::kZeroOrMore;
    if (modifier_token->value == U"+")
      modifier = PartModifier::kOneOrMore;
  }
  if (name_token == nullptr && regexp_or_wildcard_token == nullptr &&
      modifier == PartModifier::kNone) {
    pending_fixed_value_ += prefix;
    return true;
  }
  if (!maybe_add_pending_fixed_value())
    return false;
  if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
    if (prefix.empty())
      return true;
    auto encoded = encode_(prefix);
    if (!encoded)
      return false;
    parts_.push_back({PartType::kFixedText, std::move(*encoded), modifier, {}, {}, {}});
    return true;
  }
  std::u32string regexp_value;
  if (regexp_or_wildcard_token == nullptr) {
    regexp_value = segment_wildcard_regexp_;
  } else if (regexp_or_wildcard_token->type == TokenType::kAsterisk) {
    regexp_value = kFullWildcardRegexp;
  } else {
    regexp_value = regexp_or_wildcard_token->value;
  }
  PartType type = PartType::kRegexp;
  if (regexp_value == segment_wildcard_regexp_) {
    type = PartType::kSegmentWildcard;
    regexp_value.clear();
  } else if (regexp_value == kFullWildcardRegexp) {
    type = PartType::kFullWildcard;
    regexp_value.clear();
  }
  std::u32string name;
  if (name_token != nullptr) {
    name = name_token->value;
  } else {
    for (char c : std::to_string(next_numeric_name_++))
      name.push_back(static_cast<char32_t>(c));
  }
  for (const Part& part : parts_) {
    if (part.name == name)
      return false;  // a duplicate name
  }
  auto encoded_prefix = encode_(prefix);
  auto encoded_suffix = encode_(suffix);
  if (!encoded_prefix || !encoded_suffix)
    return false;
  parts_.push_back({type, std::move(regexp_value), modifier, std::move(name),
                    std::move(*encoded_prefix), std::move(*encoded_suffix)});
  return true;
}

std::optional<std::vector<Part>> PatternParser::run() {
  while (index_ < tokens_.size()) {
    const Token* char_token = try_consume(TokenType::kChar);
    const Token* name_token = try_consume(TokenType::kName);
    const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
    if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
      std::u32string prefix;
      if (char_token != nullptr)
        prefix = char_token->value;
      if (!prefix.empty() && prefix != prefix_code_point_) {
        pending_fixed_value_ += prefix;
        prefix.clear();
      }
      if (!maybe_add_pending_fixed_value())
        return std::nullopt;
      const Token* modifier_token = try_consume_modifier();
      if (!add_part(prefix, name_token, regexp_or_wildcard_token, U"", modifier_token)) {
        return std::nullopt;
      }
      continue;
    }
    const Token* fixed_token = char_token;
    if (fixed_token == nullptr)
      fixed_token = try_consume(TokenType::kEscapedChar);
    if (fixed_token != nullptr) {
      pending_fixed_value_ += fixed_token->value;
      continue;
    }
    if (try_consume(TokenType::kOpen) != nullptr) {
      const std::u32string prefix = consume_text();
      const Token* group_name = try_consume(TokenType::kName);
      const Token* group_regexp = try_consume_regexp_or_wildcard(group_name);
      const std::u32string suffix = consume_text();
      if (try_consume(TokenType::kClose) == nullptr)
        return std::nullopt;
      const Token* modifier_token = try_consume_modifier();
      if (!add_part(prefix, group_name, group_regexp, suffix, modifier_token)) {
        return std::nullopt;
      }
      continue;
    }
    if (!maybe_add_pending_fixed_value())
      return std::nullopt;
    if (try_consume(TokenType::kEnd) == nullptr)
      return std::nullopt;
  }
  return std::move(parts_);
}

std::u32string modifier_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::kOptional:
      return U"?";
    case PartModifier::kZeroOrMore:
      return U"*";
    case PartModifier::kOneOrMore:
      return U"+";
    case PartModifier::kNone:
      break;
  }
  return U"";
}

}  // namespace

std::optional<std::vector<Part>> parse_pattern_string(const std::u32string& input,
                                                      const PatternOptions& options,
                                                      const EncodingCallback& encode) {
  auto tokens = tokenize(input, TokenizePolicy::kStrict);
  if (!tokens)
    return std::nullopt;
  return PatternParser(std::move(*tokens), options, encode).run();
}

std::u32string escape_pattern_string(const std::u32string& input) {
  static constexpr std::u32string_view kSpecial = U"+*?:{}()\\";
  std::u32string out;
  for (char32_t c : input) {
    if (kSpecial.find(c) != std::u32string_view::npos)
      out.push_back(U'\\');
    out.push_back(c);
  }
  return out;
}

std::u32string generate_pattern_string(const std::vector<Part>& parts,
                                       const PatternOptions& options) {
  const std::u32string segment_wildcard_regexp =
      U"[^" + escape_regexp_string(options.delimiter) + U"]+?";
  std::u32string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::kFixedText) {
      if (part.modifier == PartModifier::kNone) {
        result += escape_pattern_string(part.value);
      } else {
        result += U"{" + escape_pattern_string(part.value) + U"}" + modifier_string(part.modifier);
      }
      continue;
    }
    const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name[0]);
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    if (!needs_grouping && custom_name && part.type == PartType::kSegmentWildcard &&
        part.modifier == PartModifier::kNone && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::kFixedText) {
        needs_grouping = !next->value.empty() && is_valid_name_code_point(next->value[0], false);
      } else {
        needs_grouping = !next->name.empty() && is_ascii_digit(next->name[0]);
      }
    }
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::kFixedText && !previous->value.empty() &&
        options.prefix.size() == 1 && previous->value.back() == options.prefix[0]) {
      needs_grouping = true;
    }
    if (needs_grouping)
      result += U"{";
    result += escape_pattern_string(part.prefix);
    if (custom_name)
      result += U":" + part.name;
    if (part.type == PartType::kRegexp) {
      result += U"(" + part.value + U")";
    } else if (part.type == PartType::kSegmentWildcard && !custom_name) {
      result += U"(" + segment_wildcard_regexp + U")";
    } else if (part.type == PartType::kFullWildcard) {
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::kFixedText ||
           previous->modifier != PartModifier::kNone || needs_grouping || !part.prefix.empty())) {
        result += U"*";
      } else {
        result += U"(";
        result += kFullWildcardRegexp;
        result += U")";
      }
    }
    if (part.type == PartType::kSegmentWildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(part.suffix[0], false)) {
      result += U"\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping)
      result += U"}";
    result += modifier_string(part.modifier);
  }
  return result;
}

}  // namespace vornik::url::detail
