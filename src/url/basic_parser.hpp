#pragma once

// The state machine of https://url.spec.whatwg.org/#concept-basic-url-parser, one member
// function a state. Its states are defined in basic_parser*.cpp, grouped as the standard lists
// them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/url_record.hpp"

namespace vornik::url::detail {

enum class ParserState {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

inline constexpr int kEof = -1;

// A state that fails ends the parse with failure.
enum class StateOutcome { GoOn, Failure };

class BasicParser {
 public:
  BasicParser(std::string_view input, const BaseView* base) : in_(input), base_(base) {}

  std::optional<UrlRecord> run();

 private:
  StateOutcome step(int c);

  void scheme_start_state(int c);
  void scheme_state(int c);
  StateOutcome no_scheme_state(int c);
  void special_relative_or_authority_state(int c);
  void path_or_authority_state(int c);
  void relative_state(int c);
  void relative_slash_state(int c);
  void special_authority_slashes_state(int c);
  void special_authority_ignore_slashes_state(int c);
  StateOutcome authority_state(int c);
  StateOutcome host_state(int c);
  StateOutcome take_host_from_buffer(ParserState next);
  StateOutcome port_state(int c);
  void file_state(int c);
  void file_slash_state(int c);
  StateOutcome file_host_state(int c);
  void path_start_state(int c);
  void path_state(int c);
  void opaque_path_state(int c);
  void query_state(int c);
  void fragment_state(int c);

  int at(std::ptrdiff_t p) const {
    return p >= 0 && static_cast<std::size_t>(p) < in_.size()
               ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p)])
               : kEof;
  }
  // https://url.spec.whatwg.org/#remaining starts with `c`.
  bool remaining_starts_with(char c) const { return at(pointer_ + 1) == c; }
  // The code point substring from the pointer to the end of the input.
  std::string_view from_pointer() const {
    const auto here = static_cast<std::size_t>(pointer_);
    return here <= in_.size() ? in_.substr(here) : std::string_view{};
  }
  std::size_t here() const { return static_cast<std::size_t>(pointer_); }
  // Moves the pointer so that the next run of the state machine looks at `index`.
  void continue_at(std::size_t index) { pointer_ = static_cast<std::ptrdiff_t>(index) - 1; }

  void set_scheme(std::string scheme) {
    url_.scheme = std::move(scheme);
    const SchemeInfo info = scheme_info(url_.scheme);
    special_ = info.special;
    default_port_ = info.default_port;
  }
  void copy_base_host() {
    url_.host = base_->host ? std::optional<std::string>(std::string(*base_->host)) : std::nullopt;
  }
  void copy_base_query() {
    url_.query =
        base_->query ? std::optional<std::string>(std::string(*base_->query)) : std::nullopt;
  }
  // Set url's username to base's username, url's password to base's password, url's host to
  // base's host, url's port to base's port.
  void copy_base_authority() {
    url_.username = std::string(base_->username);
    url_.password = std::string(base_->password);
    copy_base_host();
    url_.port = base_->port;
  }
  // Set url's query to the empty string and state to query state.
  void start_query() {
    url_.query.emplace();
    state_ = ParserState::Query;
  }
  // Set url's fragment to the empty string and state to fragment state.
  void start_fragment() {
    url_.fragment.emplace();
    state_ = ParserState::Fragment;
  }
  void append_segment(std::string_view segment) {
    url_.path.push_back('/');
    url_.path.append(segment);
  }

  // c is U+002F (/), or url is special and c is U+005C (\).
  bool is_path_delimiter(int c) const { return c == '/' || (special_ && c == '\\'); }
  // Where the authority, the host and the port end: c is the EOF code point, U+002F (/),
  // U+003F (?) or U+0023 (#), or url is special and c is U+005C (\).
  bool is_end_of_authority(int c) const {
    return c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\');
  }
  // The end of the run from `start` of bytes that are none of `stops`, nor '\\' in a special URL.
  std::size_t run_end(std::size_t start, std::string_view stops) const {
    std::size_t i = start;
    while (i < in_.size() && stops.find(in_[i]) == std::string_view::npos &&
           !(special_ && in_[i] == '\\')) {
      ++i;
    }
    return i;
  }

  std::string_view in_;
  const BaseView* base_;
  UrlRecord url_;
  bool special_ = false;
  std::optional<std::uint16_t> default_port_;
  // 4. Let state be scheme start state.
  ParserState state_ = ParserState::SchemeStart;
  // 6. Let buffer be the empty string.
  std::string buffer_;
  // 7. Let atSignSeen, insideBrackets, and passwordTokenSeen be false.
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  // 8. Let pointer be a pointer for input.
  std::ptrdiff_t pointer_ = 0;
};

}  // namespace vornik::url::detail
