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
  // https://urlpattern.spec.whatwg.org/#get-the-next-code-point
  void get_next_code_point() {
    code_point_ = input_[next_index_];
    ++next_index_;
  }
  // https://urlpattern.spec.whatwg.org/#seek-and-get-the-next-code-point
  void seek_and_get_next_code_point(std::size_t index) {
    next_index_ = index;
    get_next_code_point();
  }
  // https://urlpattern.spec.whatwg.org/#add-a-token
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                 std::size_t value_length) {
    tokens_.push_back({type, index_, input_.substr(value_position, value_length)});
    index_ = next_position;
  }
  // https://urlpattern.spec.whatwg.org/#add-a-token-with-default-length
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }
  // https://urlpattern.spec.whatwg.org/#add-a-token-with-default-position-and-length
  void add_token(TokenType type) { add_token(type, next_index_, index_); }
  // https://urlpattern.spec.whatwg.org/#process-a-tokenizing-error
  // Returns false where the standard throws a TypeError (the policy is strict).
  bool tokenizing_error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::Strict)
      return false;
    add_token(TokenType::InvalidChar, next_position, value_position);
    return true;
  }

  const std::u32string& input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

// https://urlpattern.spec.whatwg.org/#tokenize, from step 4 (steps 1-3 are the constructor).
std::optional<std::vector<Token>> Tokenizer::run() {
  const std::size_t length = input_.size();
  // 4. While tokenizer's index is less than tokenizer's input's code point length:
  while (index_ < length) {
    // 1. Run seek and get the next code point given tokenizer and tokenizer's index.
    seek_and_get_next_code_point(index_);
    // 2. If tokenizer's code point is U+002A (*): add a token with default position and length
    //    given tokenizer and "asterisk", and continue.
    if (code_point_ == U'*') {
      add_token(TokenType::Asterisk);
      continue;
    }
    // 3. If tokenizer's code point is U+002B (+) or U+003F (?): add a token with default
    //    position and length given tokenizer and "other-modifier", and continue.
    if (code_point_ == U'+' || code_point_ == U'?') {
      add_token(TokenType::OtherModifier);
      continue;
    }
    // 4. If tokenizer's code point is U+005C (\):
    if (code_point_ == U'\\') {
      // 1. If tokenizer's index is equal to tokenizer's input's code point length - 1: process
      //    a tokenizing error given tokenizer, tokenizer's next index, and tokenizer's index,
      //    and continue.
      if (index_ == length - 1) {
        if (!tokenizing_error(next_index_, index_))
          return std::nullopt;
        continue;
      }
      // 2. Let escaped index be tokenizer's next index.
      const std::size_t escaped_index = next_index_;
      // 3. Run get the next code point given tokenizer.
      get_next_code_point();
      // 4. Run add a token with default length given tokenizer, "escaped-char", tokenizer's
      //    next index, and escaped index.
      add_token(TokenType::EscapedChar, next_index_, escaped_index);
      continue;
    }
    // 5. If tokenizer's code point is U+007B ({): add "open", and continue.
    if (code_point_ == U'{') {
      add_token(TokenType::Open);
      continue;
    }
    // 6. If tokenizer's code point is U+007D (}): add "close", and continue.
    if (code_point_ == U'}') {
      add_token(TokenType::Close);
      continue;
    }
    // 7. If tokenizer's code point is U+003A (:):
    if (code_point_ == U':') {
      // 1. Let name position be tokenizer's next index.
      std::size_t name_position = next_index_;
      // 2. Let name start be name position.
      const std::size_t name_start = name_position;
      // 3. While name position is less than tokenizer's input's code point length:
      while (name_position < length) {
        // 1. Run seek and get the next code point given tokenizer and name position.
        seek_and_get_next_code_point(name_position);
        // 2-4. If tokenizer's code point is not a valid name code point (a first one when name
        //      position is name start), then break.
        if (!is_valid_name_code_point(code_point_, name_position == name_start))
          break;
        // 5. Set name position to tokenizer's next index.
        name_position = next_index_;
      }
      // 4. If name position is less than or equal to name start: process a tokenizing error
      //    given tokenizer, name start, and tokenizer's index, and continue.
      if (name_position <= name_start) {
        if (!tokenizing_error(name_start, index_))
          return std::nullopt;
        continue;
      }
      // 5. Run add a token with default length given tokenizer, "name", name position, and
      //    name start.
      add_token(TokenType::Name, name_position, name_start, name_position - name_start);
      continue;
    }
    // 8. If tokenizer's code point is U+0028 (():
    if (code_point_ == U'(') {
      // 1. Let depth be 1.
      int depth = 1;
      // 2. Let regexp position be tokenizer's next index.
      std::size_t regexp_position = next_index_;
      // 3. Let regexp start be regexp position.
      const std::size_t regexp_start = regexp_position;
      // 4. Let error be false.
      bool error = false;
      // 5. While regexp position is less than tokenizer's input's code point length:
      while (regexp_position < length) {
        // 1. Run seek and get the next code point given tokenizer and regexp position.
        seek_and_get_next_code_point(regexp_position);
        // 2. If tokenizer's code point is not ASCII: process a tokenizing error given
        //    tokenizer, regexp start, and tokenizer's index; set error to true; break.
        if (code_point_ >= 0x80) {
          if (!tokenizing_error(regexp_start, index_))
            return std::nullopt;
          error = true;
          break;
        }
        // 3. If regexp position equals regexp start and tokenizer's code point is U+003F (?):
        //    the same.
        if (regexp_position == regexp_start && code_point_ == U'?') {
          if (!tokenizing_error(regexp_start, index_))
            return std::nullopt;
          error = true;
          break;
        }
        // 4. If tokenizer's code point is U+005C (\):
        if (code_point_ == U'\\') {
          // 1. If regexp position equals tokenizer's input's code point length - 1: the same.
          if (regexp_position == length - 1) {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          // 2. Run get the next code point given tokenizer.
          get_next_code_point();
          // 3. If tokenizer's code point is not ASCII: the same.
          if (code_point_ >= 0x80) {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          // 4. Set regexp position to tokenizer's next index, and continue.
          regexp_position = next_index_;
          continue;
        }
        // 5. If tokenizer's code point is U+0029 ()): decrement depth by 1; if depth is 0, set
        //    regexp position to tokenizer's next index and break.
        if (code_point_ == U')') {
          --depth;
          if (depth == 0) {
            regexp_position = next_index_;
            break;
          }
        } else if (code_point_ == U'(') {
          // 6. Otherwise, if tokenizer's code point is U+0028 (():
          //    1. Increment depth by 1.
          ++depth;
          //    2. If regexp position equals tokenizer's input's code point length - 1: a
          //       tokenizing error as above.
          if (regexp_position == length - 1) {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          //    3. Let temporary position be tokenizer's next index.
          const std::size_t temporary_position = next_index_;
          //    4. Run get the next code point given tokenizer.
          get_next_code_point();
          //    5. If tokenizer's code point is not U+003F (?): a tokenizing error as above.
          if (code_point_ != U'?') {
            if (!tokenizing_error(regexp_start, index_))
              return std::nullopt;
            error = true;
            break;
          }
          //    6. Set tokenizer's next index to temporary position.
          next_index_ = temporary_position;
        }
        // 7. Set regexp position to tokenizer's next index.
        regexp_position = next_index_;
      }
      // 6. If error is true, continue.
      if (error)
        continue;
      // 7. If depth is not zero: process a tokenizing error given tokenizer, regexp start, and
      //    tokenizer's index, and continue.
      if (depth != 0) {
        if (!tokenizing_error(regexp_start, index_))
          return std::nullopt;
        continue;
      }
      // 8. Let regexp length be regexp position - regexp start - 1.
      const std::size_t regexp_length = regexp_position - regexp_start - 1;
      // 9. If regexp length is zero: a tokenizing error as above, and continue.
      if (regexp_length == 0) {
        if (!tokenizing_error(regexp_start, index_))
          return std::nullopt;
        continue;
      }
      // 10. Run add a token given tokenizer, "regexp", regexp position, regexp start, and
      //     regexp length.
      add_token(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
      continue;
    }
    // 9. Run add a token with default position and length given tokenizer and "char".
    add_token(TokenType::Char);
  }
  // 5. Run add a token with default length given tokenizer, "end", tokenizer's index, and
  //    tokenizer's index.
  add_token(TokenType::End, index_, index_);
  // 6. Return tokenizer's token list.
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
