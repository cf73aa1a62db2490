// https://urlpattern.spec.whatwg.org/#constructor-string-parsing

#include "url/pattern_canonicalize.hpp"
#include "url/pattern_component.hpp"

namespace vornik::url::detail {
namespace {

// Init looks for a protocol, and Authority for a "@" that tells user information from a hostname.
// Both read ahead and then rewind, so neither stores text.
enum class State {
  Init,
  Protocol,
  Authority,
  Username,
  Password,
  Hostname,
  Port,
  Pathname,
  Search,
  Hash,
  Done,
};

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  Result<UrlPatternInit, std::string> run();

 private:
  // Null for Init, Authority and Done, which have no field; change_state then stores nothing.
  std::optional<std::string>* field(State state) {
    switch (state) {
      case State::Protocol:
        return &result_.protocol;
      case State::Username:
        return &result_.username;
      case State::Password:
        return &result_.password;
      case State::Hostname:
        return &result_.hostname;
      case State::Port:
        return &result_.port;
      case State::Pathname:
        return &result_.pathname;
      case State::Search:
        return &result_.search;
      case State::Hash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }
  // https://urlpattern.spec.whatwg.org/#get-a-safe-token
  const Token& token_at(std::size_t index) const {
    // Looking ahead past the end gives the last token, so the list must not be empty.
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  // https://urlpattern.spec.whatwg.org/#is-a-non-special-pattern-char
  bool is_non_special_pattern_char(std::size_t index, char32_t value) const {
    const Token& token = token_at(index);
    if (token.value.size() != 1 || token.value[0] != value)
      return false;
    // Tokens with a pattern meaning, such as Name or Asterisk, are refused even when their text is
    // the same character, so only literal text passes.
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
           token.type == TokenType::InvalidChar;
  }
  // https://urlpattern.spec.whatwg.org/#is-a-search-prefix
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index_, U'?'))
      return true;
    if (token_at(token_index_).value != U"?")
      return false;
    if (token_index_ == 0)
      return true;
    // After one of these a "?" is a modifier, so "a*?b" has no search, while in "a?b" it starts
    // one.
    const TokenType previous = tokens_[token_index_ - 1].type;
    return !(previous == TokenType::Name || previous == TokenType::Regexp ||
             previous == TokenType::Close || previous == TokenType::Asterisk);
  }
  // The "is a ... prefix / separator / ..." tests of the standard that name one code point.
  bool is_char(char32_t c) const { return is_non_special_pattern_char(token_index_, c); }
  // https://urlpattern.spec.whatwg.org/#make-a-component-string
  std::string make_component_string() const {
    // Token indexes are offsets into the code points of input_, so the slice is cut there and only
    // then turned into UTF-8. The current token is left out.
    const std::size_t start = token_at(component_start_).index;
    const std::size_t end = token_at(token_index_).index;
    return to_utf8(input_.substr(start, end - start));
  }
  // https://urlpattern.spec.whatwg.org/#rewind
  void rewind() {
    token_index_ = component_start_;
    // A zero increment makes the loop look at the first token of the component again, now in the
    // new state.
    token_increment_ = 0;
  }
  // https://urlpattern.spec.whatwg.org/#rewind-and-set-state
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }
  void change_state(State new_state, std::size_t skip);
  Status<std::string> compute_protocol_matches_special_scheme();

  std::u32string input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  // Set to 1 on each pass of the loop; 0 means that token_index_ was already placed.
  std::size_t token_increment_ = 1;
  std::size_t group_depth_ = 0;
  std::size_t ipv6_bracket_depth_ = 0;
  // Set on leaving Protocol, and decides whether a missing pathname becomes "/" or "".
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::Init;
};

// https://urlpattern.spec.whatwg.org/#change-state
void ConstructorStringParser::change_state(State new_state, std::size_t skip) {
  // Must come first, as it needs the old state and the old component start.
  if (std::optional<std::string>* component = field(state_))
    *component = make_component_string();
  if (state_ != State::Init && new_state != State::Done) {
    const bool before_hostname = state_ == State::Protocol || state_ == State::Authority ||
                                 state_ == State::Username || state_ == State::Password;
    const bool after_hostname = new_state == State::Port || new_state == State::Pathname ||
                                new_state == State::Search || new_state == State::Hash;
    if (before_hostname && after_hostname && !result_.hostname)
      result_.hostname = "";
    const bool up_to_port = before_hostname || state_ == State::Hostname || state_ == State::Port;
    if (up_to_port && (new_state == State::Search || new_state == State::Hash) &&
        !result_.pathname) {
      result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
    }
    if ((up_to_port || state_ == State::Pathname) && new_state == State::Hash && !result_.search) {
      result_.search = "";
    }
  }
  state_ = new_state;
  // skip drops the separator from the new component: 1 for "?", 3 for "://", 0 for a "/" that
  // belongs to the pathname.
  token_index_ += skip;
  component_start_ = token_index_;
  token_increment_ = 0;
}

// https://urlpattern.spec.whatwg.org/#compute-protocol-matches-a-special-scheme-flag
Status<std::string> ConstructorStringParser::compute_protocol_matches_special_scheme() {
  // The ":" is the current token, so this text is the bare protocol. It has to be read before
  // change_state moves the component start.
  const std::string protocol = make_component_string();
  auto compiled = compile_component("protocol", protocol, canonicalize_protocol, default_options());
  if (!compiled.ok())
    return fail(compiled.error());
  protocol_matches_special_scheme_ = matches_a_special_scheme(compiled.value());
  return Ok{};
}

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string: the loop over the tokens,
// one case a parser state.
Result<UrlPatternInit, std::string> ConstructorStringParser::run() {
  while (token_index_ < tokens_.size()) {
    token_increment_ = 1;
    // At the end: an input without a protocol is a pathname, a search or a hash; an authority
    // that never reached a "@" is a hostname.
    if (tokens_[token_index_].type == TokenType::End) {
      if (state_ == State::Init) {
        // No protocol was found, so the first token decides: "?a" is a search without its "?",
        // "/a" a pathname with its "/".
        rewind();
        if (is_char(U'#')) {
          change_state(State::Hash, 1);
        } else if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else {
          change_state(State::Pathname, 0);
        }
        token_index_ += token_increment_;
        continue;
      }
      if (state_ == State::Authority) {
        rewind_and_set_state(State::Hostname);
        token_index_ += token_increment_;
        continue;
      }
      // Stores the last component; the index of the End token marks where its text stops.
      change_state(State::Done, 0);
      break;
    }
    // Inside a group ("{" ... "}") nothing changes the state.
    if (group_depth_ > 0) {
      if (tokens_[token_index_].type == TokenType::Close) {
        // The closing token goes on to the switch; separators count again from the next token.
        --group_depth_;
      } else {
        token_index_ += token_increment_;
        continue;
      }
    }
    if (tokens_[token_index_].type == TokenType::Open) {
      ++group_depth_;
      token_index_ += token_increment_;
      continue;
    }
    switch (state_) {
      case State::Init:
        // The rewind makes Protocol read from the start and meet this ":" again, which is where
        // the text is stored.
        if (is_char(U':'))
          rewind_and_set_state(State::Protocol);
        break;
      case State::Protocol:
        if (is_char(U':')) {
          auto computed = compute_protocol_matches_special_scheme();
          if (!computed.ok())
            return fail(computed.error());
          State next = State::Pathname;
          std::size_t skip = 1;
          if (is_non_special_pattern_char(token_index_ + 1, U'/') &&
              is_non_special_pattern_char(token_index_ + 2, U'/')) {
            next = State::Authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            // "https:a" still has an authority because its protocol is special, while "data:a"
            // goes on to Pathname.
            next = State::Authority;
          }
          change_state(next, skip);
        }
        break;
      case State::Authority:
        if (is_char(U'@')) {
          rewind_and_set_state(State::Username);
        } else if (is_char(U'/') || is_search_prefix() || is_char(U'#')) {
          rewind_and_set_state(State::Hostname);
        }
        break;
      case State::Username:
        if (is_char(U':')) {
          change_state(State::Password, 1);
        } else if (is_char(U'@')) {
          change_state(State::Hostname, 1);
        }
        break;
      case State::Password:
        if (is_char(U'@'))
          change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        if (is_char(U'[')) {
          // Colons within brackets belong to an IPv6 address: in "[::1]:80" only the last one
          // starts the port.
          ++ipv6_bracket_depth_;
        } else if (is_char(U']')) {
          if (ipv6_bracket_depth_ > 0)
            --ipv6_bracket_depth_;
        } else if (is_char(U':') && ipv6_bracket_depth_ == 0) {
          change_state(State::Port, 1);
        } else if (is_char(U'/')) {
          change_state(State::Pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_char(U'#')) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Port:
        if (is_char(U'/')) {
          change_state(State::Pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_char(U'#')) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Pathname:
        if (is_search_prefix()) {
          change_state(State::Search, 1);
        } else if (is_char(U'#')) {
          change_state(State::Hash, 1);
        }
        break;
      case State::Search:
        if (is_char(U'#'))
          change_state(State::Hash, 1);
        break;
      // No separator ends a hash, so the rest of the input is its text.
      case State::Hash:
      case State::Done:
        break;
    }
    token_index_ += token_increment_;
  }
  // If parser's result contains "hostname" and not "port", then set parser's result["port"] to
  // the empty string.
  if (result_.hostname && !result_.port)
    result_.port = "";
  return std::move(result_);
}

}  // namespace

Result<UrlPatternInit, std::string> parse_constructor_string(std::string_view input) {
  auto code_points = to_code_points(input);
  if (!code_points)
    return fail(std::string("the pattern is not valid UTF-8"));
  auto tokens = tokenize(*code_points, TokenizePolicy::Lenient);
  if (!tokens)
    return fail(std::string("the pattern cannot be tokenized"));
  // Both are moved in, so the tokens had to be made from the code points before this.
  return ConstructorStringParser(std::move(*code_points), std::move(*tokens)).run();
}

}  // namespace vornik::url::detail
