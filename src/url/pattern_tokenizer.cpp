// https://urlpattern.spec.whatwg.org/#tokenizing

#include <unicode/uchar.h>

#include "url/pattern_parts.hpp"
#include "url/percent_encode.hpp"
#include "util/utf8.hpp"

namespace vornik::url::detail {
namespace {

class Tokenizer {
 public:
  Tokenizer(const std::u32string& input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::optional<std::vector<Token>> run();

 private:
  void get_next_code_point() {
    code_point_ = input_[next_index_];
    ++next_index_;
  }
  void seek_and_get_next_code_point(std::size_t index) {
    next_index_ = index;
    get_next_code_point();
  }
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                 std::size_t value_length) {
    tokens_.push_back({type, index_, input_.substr(value_position, value_length)});
    index_ = next_position;
  }
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }
  void add_token(TokenType type) { add_token(type, next_index_, index_); }
  // Returns false when the policy is strict.
  bool tokenizing_error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::kStrict)
      return false;
    add_token(TokenType::kInvalidChar, next_position, value_position);
    return true;
  }

  const std::u32string& input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

std::optional<std::vector<Token>> Tokenizer::run() {
  const std::size_t length = input_.size();
  while (index_ < length) {
    seek_and_get_next_code_point(index_);
    if (code_point_ == U'*') {
      add_token(TokenType::kAsterisk);
      continue;
    }
    if (code_point_ == U'+' || code_point_ == U'?') {
      add_token(TokenType::kOtherModifier);
      continue;
    }
    if (code_point_ == U'\\') {
      if (index_ == length - 1) {
        if (!tokenizing_error(next_index_, index_))
          return std::nullopt;
        continue;
      }
      const std::size_t escaped_index = next_index_;
      get_next_code_point();
      add_token(TokenType::kEscapedChar, next_index_, escaped_index);
      continue;
    }
    if (code_point_ == U'{') {
      add_token(TokenType::kOpen);
      continue;
    }
    if (code_point_ == U'}') {
      add_token(TokenType::kClose);
      continue;
    }
    if (code_point_ == U':') {
      std::size_t name_position = next_index_;
      const std::size_t name_start = name_position;
      while (name_position < length) {
        seek_and_get_next_code_point(name_position);
        if (!is_valid_name_code_point(code_point_, name_position == name_start))
          break;
        name_position = next_index_;
      }
      if (name_position <= name_start) {
        if (!tokenizing_error(name_start, index_))
          return std::nullopt;
        continue;
      }
      add_token(TokenType::kName, name_position, name_start, name_position - name_start);
      continue;
    }
    if (code_point_ == U'(') {
      int depth = 1;
      std::size_t regexp_position = next_index_;
      const std::size_t regexp_start = regexp_position;
      bool error = false;
      while (regexp_position < length) {
        seek_and_get_next_code_point(regexp_position);
        if (code_point_ >= 0x80) {
          if (!tokenizing_error(regexp_start, index_))
            return std::nullopt;
          error = true;
          break;
        }
        if (regexp_position == regexp_start && code_point_ == U'?') {
          if (!tokenizing_error(regexp_start, index_))
            return std::nullopt;
          error = true;
          break;
        }
        if (code_point_ == U'\\') {
          if (regexp_position == length - 1) {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          get_next_code_point();
          if (code_point_ >= 0x80) {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          regexp_position = next_index_;
          continue;
        }
        if (code_point_ == U')') {
          --depth;
          if (depth == 0) {
            regexp_position = next_index_;
            break;
          }
        } else if (code_point_ == U'(') {
          ++depth;
          if (regexp_position == length - 1) {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          const std::size_t temporary_position = next_index_;
          get_next_code_point();
          if (code_point_ != U'?') {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          next_index_ = temporary_position;
        }
        regexp_position = next_index_;
      }
      if (error)
        continue;
      if (depth != 0) {
        if (!tokenizing_error(regexp_start, index_))
          return std::nullopt;
        continue;
      }
      const std::size_t regexp_length = regexp_position - regexp_start - 1;
      if (regexp_length == 0) {
        if (!tokenizing_error(regexp_start, index_))
          return std::nullopt;
        continue;
      }
      add_token(TokenType::kRegexp, regexp_position, regexp_start, regexp_length);
      continue;
    }
    add_token(TokenType::kChar);
  }
  add_token(TokenType::kEnd, index_, index_);
  return std::move(tokens_);
}

}  // namespace

std::optional<std::vector<Token>> tokenize(const std::u32string& input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

// https://urlpattern.spec.whatwg.org/#is-a-valid-name-code-point
bool is_valid_name_code_point(char32_t c, bool first) {
  const auto cp = static_cast<UChar32>(c);
  if (first)
    return c == U'$' || c == U'_' || u_hasBinaryProperty(cp, UCHAR_ID_START);
  return c == U'$' || c == 0x200C || c == 0x200D || u_hasBinaryProperty(cp, UCHAR_ID_CONTINUE);
}

std::optional<std::u32string> to_code_points(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Unit unit = read_utf8_unit(utf8, i);
    if (!unit.well_formed) {
      return std::nullopt;
    }
    out.push_back(unit.code_point);
    i += unit.length;
  }
  return out;
}

std::string to_utf8(const std::u32string& code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) {
    append_utf8(out, c);
  }
  return out;
}

}  // namespace vornik::url::detail
