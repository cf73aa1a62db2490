// https://url.spec.whatwg.org/#concept-basic-url-parser, without state override and with
// UTF-8 as the encoding.
//
// The parser works on UTF-8 bytes. Every state acts on ASCII code points only, and a non-ASCII
// code point is percent-encoded byte by byte, which is the same as encoding its UTF-8 form.
// Validation errors change nothing in the result and are not reported.

#include <string>

#include "url/host.hpp"
#include "url/parser_steps.hpp"
#include "url/percent_encode.hpp"
#include "url/url_record.hpp"

namespace vornik::url::detail {
namespace {

enum class State {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

constexpr int kEof = -1;

// A state that fails ends the parse with failure.
enum class Outcome { kGoOn, kFailure };

class Parser {
 public:
  Parser(std::string_view input, const BaseView* base) : in_(input), base_(base) {}

  std::optional<UrlRecord> run();

 private:
  Outcome step(int c);

  void scheme_start_state(int c);
  void scheme_state(int c);
  Outcome no_scheme_state(int c);
  void special_relative_or_authority_state(int c);
  void path_or_authority_state(int c);
  void relative_state(int c);
  void relative_slash_state(int c);
  void special_authority_slashes_state(int c);
  void special_authority_ignore_slashes_state(int c);
  Outcome authority_state(int c);
  Outcome host_state(int c);
  Outcome port_state(int c);
  void file_state(int c);
  void file_slash_state(int c);
  Outcome file_host_state(int c);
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
    state_ = State::kQuery;
  }
  // Set url's fragment to the empty string and state to fragment state.
  void start_fragment() {
    url_.fragment.emplace();
    state_ = State::kFragment;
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
  State state_ = State::kSchemeStart;
  // 6. Let buffer be the empty string.
  std::string buffer_;
  // 7. Let atSignSeen, insideBrackets, and passwordTokenSeen be false.
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  // 8. Let pointer be a pointer for input.
  std::ptrdiff_t pointer_ = 0;
};

std::optional<UrlRecord> Parser::run() {
  // 9. Keep running the following state machine by switching on state. If after a run pointer
  //    points to the EOF code point, go to the next step. Otherwise, increase pointer by 1 and
  //    continue with the state machine.
  for (;; ++pointer_) {
    if (step(at(pointer_)) == Outcome::kFailure)
      return std::nullopt;
    if (pointer_ >= static_cast<std::ptrdiff_t>(in_.size()))
      break;
  }
  // 10. Return url.
  return std::move(url_);
}

Outcome Parser::step(int c) {
  switch (state_) {
    case State::kSchemeStart:
      scheme_start_state(c);
      break;
    case State::kScheme:
      scheme_state(c);
      break;
    case State::kNoScheme:
      return no_scheme_state(c);
    case State::kSpecialRelativeOrAuthority:
      special_relative_or_authority_state(c);
      break;
    case State::kPathOrAuthority:
      path_or_authority_state(c);
      break;
    case State::kRelative:
      relative_state(c);
      break;
    case State::kRelativeSlash:
      relative_slash_state(c);
      break;
    case State::kSpecialAuthoritySlashes:
      special_authority_slashes_state(c);
      break;
    case State::kSpecialAuthorityIgnoreSlashes:
      special_authority_ignore_slashes_state(c);
      break;
    case State::kAuthority:
      return authority_state(c);
    case State::kHost:
      return host_state(c);
    case State::kPort:
      return port_state(c);
    case State::kFile:
      file_state(c);
      break;
    case State::kFileSlash:
      file_slash_state(c);
      break;
    case State::kFileHost:
      return file_host_state(c);
    case State::kPathStart:
      path_start_state(c);
      break;
    case State::kPath:
      path_state(c);
      break;
    case State::kOpaquePath:
      opaque_path_state(c);
      break;
    case State::kQuery:
      query_state(c);
      break;
    case State::kFragment:
      fragment_state(c);
      break;
  }
  return Outcome::kGoOn;
}

// https://url.spec.whatwg.org/#scheme-start-state
void Parser::scheme_start_state(int c) {
  // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme state.
  if (is_alpha(c)) {
    buffer_.push_back(lower(c));
    state_ = State::kScheme;
    return;
  }
  // 2. Otherwise, if state override is not given, set state to no scheme state and decrease
  //    pointer by 1.
  state_ = State::kNoScheme;
  --pointer_;
}

// https://url.spec.whatwg.org/#scheme-state
void Parser::scheme_state(int c) {
  // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.), append c,
  //    lowercased, to buffer.
  if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
    buffer_.push_back(lower(c));
    return;
  }
  // 2. Otherwise, if c is U+003A (:), then:
  if (c == ':') {
    // 2. Set url's scheme to buffer.
    set_scheme(std::move(buffer_));
    // 4. Set buffer to the empty string.
    buffer_.clear();
    if (url_.scheme == "file") {
      // 5. If url's scheme is "file", then set state to file state.
      state_ = State::kFile;
    } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
      // 6. Otherwise, if url is special, base is non-null, and base's scheme is url's scheme,
      //    set state to special relative or authority state.
      state_ = State::kSpecialRelativeOrAuthority;
    } else if (special_) {
      // 7. Otherwise, if url is special, set state to special authority slashes state.
      state_ = State::kSpecialAuthoritySlashes;
    } else if (remaining_starts_with('/')) {
      // 8. Otherwise, if remaining starts with an U+002F (/), set state to path or authority
      //    state and increase pointer by 1.
      state_ = State::kPathOrAuthority;
      ++pointer_;
    } else {
      // 9. Otherwise, set url's path to the empty string and set state to opaque path state.
      url_.opaque_path = true;
      state_ = State::kOpaquePath;
    }
    return;
  }
  // 3. Otherwise, if state override is not given, set buffer to the empty string, state to no
  //    scheme state, and start over (from the first code point in input).
  buffer_.clear();
  state_ = State::kNoScheme;
  pointer_ = -1;
}

// https://url.spec.whatwg.org/#no-scheme-state
Outcome Parser::no_scheme_state(int c) {
  // 1. If base is null, or base has an opaque path and c is not U+0023 (#), return failure.
  if (base_ == nullptr || (base_->opaque_path && c != '#'))
    return Outcome::kFailure;
  if (base_->opaque_path && c == '#') {
    // 2. Otherwise, if base has an opaque path and c is U+0023 (#), set url's scheme to base's
    //    scheme, url's path to base's path, url's query to base's query, url's fragment to the
    //    empty string, and set state to fragment state.
    set_scheme(std::string(base_->scheme));
    url_.path = std::string(base_->path);
    url_.opaque_path = true;
    copy_base_query();
    start_fragment();
  } else if (base_->scheme != "file") {
    // 3. Otherwise, if base's scheme is not "file", set state to relative state and decrease
    //    pointer by 1.
    state_ = State::kRelative;
    --pointer_;
  } else {
    // 4. Otherwise, set state to file state and decrease pointer by 1.
    state_ = State::kFile;
    --pointer_;
  }
  return Outcome::kGoOn;
}

// https://url.spec.whatwg.org/#special-relative-or-authority-state
void Parser::special_relative_or_authority_state(int c) {
  // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
  //    authority ignore slashes state and increase pointer by 1.
  if (c == '/' && remaining_starts_with('/')) {
    state_ = State::kSpecialAuthorityIgnoreSlashes;
    ++pointer_;
    return;
  }
  // 2. Otherwise, set state to relative state and decrease pointer by 1.
  state_ = State::kRelative;
  --pointer_;
}

// https://url.spec.whatwg.org/#path-or-authority-state
void Parser::path_or_authority_state(int c) {
  // 1. If c is U+002F (/), then set state to authority state.
  if (c == '/') {
    state_ = State::kAuthority;
    return;
  }
  // 2. Otherwise, set state to path state, and decrease pointer by 1.
  state_ = State::kPath;
  --pointer_;
}

// https://url.spec.whatwg.org/#relative-state
void Parser::relative_state(int c) {
  // 2. Set url's scheme to base's scheme.
  set_scheme(std::string(base_->scheme));
  // 3. If c is U+002F (/), then set state to relative slash state.
  // 4. Otherwise, if url is special and c is U+005C (\), set state to relative slash state.
  if (is_path_delimiter(c)) {
    state_ = State::kRelativeSlash;
    return;
  }
  // 5. Otherwise:
  //    1. Set url's username to base's username, url's password to base's password, url's host
  //       to base's host, url's port to base's port, url's path to a clone of base's path, and
  //       url's query to base's query.
  copy_base_authority();
  url_.path = std::string(base_->path);
  copy_base_query();
  if (c == '?') {
    // 2. If c is U+003F (?), then set url's query to the empty string, and state to query state.
    start_query();
  } else if (c == '#') {
    // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state to
    //    fragment state.
    start_fragment();
  } else if (c != kEof) {
    // 4. Otherwise, if c is not the EOF code point: set url's query to null, shorten url's path,
    //    set state to path state and decrease pointer by 1.
    url_.query.reset();
    shorten_path(url_);
    state_ = State::kPath;
    --pointer_;
  }
}

// https://url.spec.whatwg.org/#relative-slash-state
void Parser::relative_slash_state(int c) {
  if (special_ && (c == '/' || c == '\\')) {
    // 1. If url is special and c is U+002F (/) or U+005C (\), then set state to special
    //    authority ignore slashes state.
    state_ = State::kSpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    // 2. Otherwise, if c is U+002F (/), then set state to authority state.
    state_ = State::kAuthority;
  } else {
    // 3. Otherwise, set url's username to base's username, url's password to base's password,
    //    url's host to base's host, url's port to base's port, state to path state, and then,
    //    decrease pointer by 1.
    copy_base_authority();
    state_ = State::kPath;
    --pointer_;
  }
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
void Parser::special_authority_slashes_state(int c) {
  if (c == '/' && remaining_starts_with('/')) {
    // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
    //    authority ignore slashes state and increase pointer by 1.
    ++pointer_;
  } else {
    // 2. Otherwise, set state to special authority ignore slashes state and decrease pointer
    //    by 1.
    --pointer_;
  }
  state_ = State::kSpecialAuthorityIgnoreSlashes;
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
void Parser::special_authority_ignore_slashes_state(int c) {
  // 1. If c is neither U+002F (/) nor U+005C (\), then set state to authority state and
  //    decrease pointer by 1.
  // 2. Otherwise, (a validation error, and the code point is skipped).
  if (c != '/' && c != '\\') {
    state_ = State::kAuthority;
    --pointer_;
  }
}

// https://url.spec.whatwg.org/#authority-state
Outcome Parser::authority_state(int c) {
  // 1. If c is U+0040 (@), then:
  if (c == '@') {
    // 2. If atSignSeen is true, then prepend "%40" to buffer.
    if (at_sign_seen_)
      buffer_.insert(0, "%40");
    // 3. Set atSignSeen to true.
    at_sign_seen_ = true;
    // 4. For each codePoint in buffer:
    for (char b : buffer_) {
      // 1. If codePoint is U+003A (:) and passwordTokenSeen is false, then set
      //    passwordTokenSeen to true and continue.
      if (b == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      // 2-4. UTF-8 percent-encode codePoint using the userinfo percent-encode set, and append
      //      it to url's password if passwordTokenSeen is true, to url's username otherwise.
      append_percent_encoded(password_token_seen_ ? url_.password : url_.username,
                             static_cast<unsigned char>(b), EncodeSet::kUserinfo);
    }
    // 5. Set buffer to the empty string.
    buffer_.clear();
    return Outcome::kGoOn;
  }
  // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
  //    special and c is U+005C (\), then:
  if (is_end_of_authority(c)) {
    // 1. If atSignSeen is true and buffer is the empty string, return failure.
    if (at_sign_seen_ && buffer_.empty())
      return Outcome::kFailure;
    // 2. Decrease pointer by buffer's code point length + 1, set buffer to the empty string, and
    //    set state to host state.
    // NOTE: The pointer counts bytes, so buffer's length in bytes is the distance back.
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::kHost;
    return Outcome::kGoOn;
  }
  // 3. Otherwise, append c to buffer.
  // Fast path: the whole run up to the next code point that ends it, at once.
  const std::size_t end = run_end(here(), "@/?#");
  buffer_.append(in_.substr(here(), end - here()));
  continue_at(end);
  return Outcome::kGoOn;
}

// https://url.spec.whatwg.org/#host-state
Outcome Parser::host_state(int c) {
  // 2. Otherwise, if c is U+003A (:) and insideBrackets is false, then:
  if (c == ':' && !inside_brackets_) {
    // 1. If buffer is the empty string, return failure.
    if (buffer_.empty())
      return Outcome::kFailure;
    // 3. Let host be the result of host parsing buffer with url is not special.
    auto host = parse_host(buffer_, special_ ? HostKind::kSpecial : HostKind::kOpaque);
    // 4. If host is failure, then return failure.
    if (!host)
      return Outcome::kFailure;
    // 5. Set url's host to host, buffer to the empty string, and state to port state.
    url_.host = std::move(host);
    buffer_.clear();
    state_ = State::kPort;
    return Outcome::kGoOn;
  }
  // 3. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
  //    special and c is U+005C (\), then decrease pointer by 1, and then:
  if (is_end_of_authority(c)) {
    --pointer_;
    // 1. If url is special and buffer is the empty string, return failure.
    if (special_ && buffer_.empty())
      return Outcome::kFailure;
    // 3. Let host be the result of host parsing buffer with url is not special.
    auto host = parse_host(buffer_, special_ ? HostKind::kSpecial : HostKind::kOpaque);
    // 4. If host is failure, then return failure.
    if (!host)
      return Outcome::kFailure;
    // 5. Set url's host to host, buffer to the empty string, and state to path start state.
    url_.host = std::move(host);
    buffer_.clear();
    state_ = State::kPathStart;
    return Outcome::kGoOn;
  }
  // 4. Otherwise:
  //    1. If c is U+005B ([), then set insideBrackets to true.
  if (c == '[')
    inside_brackets_ = true;
  //    2. If c is U+005D (]), then set insideBrackets to false.
  if (c == ']')
    inside_brackets_ = false;
  //    3. Append c to buffer.
  // Fast path: c and the run after it up to the next code point with a rule of its own, at once.
  const std::size_t end = run_end(here() + 1, ":[]/?#");
  buffer_.append(in_.substr(here(), end - here()));
  continue_at(end);
  return Outcome::kGoOn;
}

// https://url.spec.whatwg.org/#port-state
Outcome Parser::port_state(int c) {
  // 1. If c is an ASCII digit, append c to buffer.
  if (is_digit(c)) {
    buffer_.push_back(static_cast<char>(c));
    return Outcome::kGoOn;
  }
  // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
  //    special and c is U+005C (\), then:
  if (is_end_of_authority(c)) {
    // 1. If buffer is not the empty string, then:
    if (!buffer_.empty()) {
      // 1. Let port be the mathematical integer value that is represented by buffer in
      //    radix-10 using ASCII digits for digits with values 0 through 9.
      // 2. If port is greater than 2^16 - 1, return failure.
      std::uint32_t port = 0;
      for (char d : buffer_) {
        port = port * 10 + static_cast<std::uint32_t>(d - '0');
        if (port > 65535)
          return Outcome::kFailure;
      }
      // 3. Set url's port to null, if port is url's scheme's default port; otherwise to port.
      const auto value = static_cast<std::uint16_t>(port);
      if (default_port_ && *default_port_ == value) {
        url_.port.reset();
      } else {
        url_.port = value;
      }
      // 4. Set buffer to the empty string.
      buffer_.clear();
    }
    // 3. Set state to path start state and decrease pointer by 1.
    state_ = State::kPathStart;
    --pointer_;
    return Outcome::kGoOn;
  }
  // 3. Otherwise, return failure.
  return Outcome::kFailure;
}

// https://url.spec.whatwg.org/#file-state
void Parser::file_state(int c) {
  // 1. Set url's scheme to "file".
  set_scheme("file");
  // 2. Set url's host to the empty string.
  url_.host.emplace();
  // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
  if (c == '/' || c == '\\') {
    state_ = State::kFileSlash;
    return;
  }
  // 4. Otherwise, if base is non-null and base's scheme is "file":
  if (base_ != nullptr && base_->scheme == "file") {
    // 1. Set url's host to base's host, url's path to a clone of base's path, and url's query to
    //    base's query.
    copy_base_host();
    url_.path = std::string(base_->path);
    copy_base_query();
    if (c == '?') {
      // 2. If c is U+003F (?), then set url's query to the empty string and state to query
      //    state.
      start_query();
    } else if (c == '#') {
      // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state to
      //    fragment state.
      start_fragment();
    } else if (c != kEof) {
      // 4. Otherwise, if c is not the EOF code point:
      //    1. Set url's query to null.
      url_.query.reset();
      if (!starts_with_windows_drive_letter(from_pointer())) {
        // 2. If the code point substring from pointer to the end of input does not start with
        //    a Windows drive letter, then shorten url's path.
        shorten_path(url_);
      } else {
        // 3. Otherwise, set url's path to « ».
        url_.path.clear();
      }
      // 4. Set state to path state and decrease pointer by 1.
      state_ = State::kPath;
      --pointer_;
    }
    return;
  }
  // 5. Otherwise, set state to path state, and decrease pointer by 1.
  state_ = State::kPath;
  --pointer_;
}

// https://url.spec.whatwg.org/#file-slash-state
void Parser::file_slash_state(int c) {
  // 1. If c is U+002F (/) or U+005C (\), then set state to file host state.
  if (c == '/' || c == '\\') {
    state_ = State::kFileHost;
    return;
  }
  // 2. Otherwise:
  //    1. If base is non-null and base's scheme is "file", then:
  if (base_ != nullptr && base_->scheme == "file") {
    // 1. Set url's host to base's host.
    copy_base_host();
    // 2. If the code point substring from pointer to the end of input does not start with a
    //    Windows drive letter and base's path[0] is a normalized Windows drive letter, then
    //    append base's path[0] to url's path.
    const std::string_view base_first = first_segment(base_->path);
    if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
        is_normalized_windows_drive_letter(base_first)) {
      append_segment(base_first);
    }
  }
  //    2. Set state to path state, and decrease pointer by 1.
  state_ = State::kPath;
  --pointer_;
}

// https://url.spec.whatwg.org/#file-host-state
Outcome Parser::file_host_state(int c) {
  // 2. Otherwise, append c to buffer.
  if (!(c == kEof || c == '/' || c == '\\' || c == '?' || c == '#')) {
    buffer_.push_back(static_cast<char>(c));
    return Outcome::kGoOn;
  }
  // 1. If c is the EOF code point, U+002F (/), U+005C (\), U+003F (?), or U+0023 (#), then
  //    decrease pointer by 1 and then:
  --pointer_;
  if (is_windows_drive_letter(buffer_)) {
    // 1. If state override is not given and buffer is a Windows drive letter, set state to path
    //    state. (The buffer is not reset: the path state takes it as the first segment.)
    state_ = State::kPath;
  } else if (buffer_.empty()) {
    // 2. Otherwise, if buffer is the empty string, then set url's host to the empty string and
    //    state to path start state.
    url_.host.emplace();
    state_ = State::kPathStart;
  } else {
    // 3. Otherwise:
    //    1. Let host be the result of host parsing buffer with url is not special.
    auto host = parse_host(buffer_, HostKind::kSpecial);
    //    2. If host is failure, then return failure.
    if (!host)
      return Outcome::kFailure;
    //    3. If host is "localhost", then set host to the empty string.
    if (*host == "localhost")
      host->clear();
    //    4. Set url's host to host.
    url_.host = std::move(host);
    //    6. Set buffer to the empty string and state to path start state.
    buffer_.clear();
    state_ = State::kPathStart;
  }
  return Outcome::kGoOn;
}

// https://url.spec.whatwg.org/#path-start-state
void Parser::path_start_state(int c) {
  if (special_) {
    // 1. If url is special, then set state to path state, and if c is neither U+002F (/) nor
    //    U+005C (\), decrease pointer by 1.
    state_ = State::kPath;
    if (c != '/' && c != '\\')
      --pointer_;
  } else if (c == '?') {
    // 2. Otherwise, if c is U+003F (?), set url's query to the empty string and state to query
    //    state.
    start_query();
  } else if (c == '#') {
    // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state to
    //    fragment state.
    start_fragment();
  } else if (c != kEof) {
    // 4. Otherwise, if c is not the EOF code point, set state to path state, and if c is not
    //    U+002F (/), decrease pointer by 1.
    state_ = State::kPath;
    if (c != '/')
      --pointer_;
  }
}

// https://url.spec.whatwg.org/#path-state
void Parser::path_state(int c) {
  // 1. If c is the EOF code point or U+002F (/), or url is special and c is U+005C (\), or c is
  //    U+003F (?) or U+0023 (#), then:
  if (c == kEof || is_path_delimiter(c) || c == '?' || c == '#') {
    const bool slash = is_path_delimiter(c);
    if (is_double_dot(buffer_)) {
      // 2. If buffer is a double-dot URL path segment, then shorten url's path, and if neither c
      //    is U+002F (/), nor url is special and c is U+005C (\), append the empty string to
      //    url's path.
      shorten_path(url_);
      if (!slash)
        append_segment("");
    } else if (is_single_dot(buffer_) && !slash) {
      // 3. Otherwise, if buffer is a single-dot URL path segment and if neither c is U+002F (/),
      //    nor url is special and c is U+005C (\), append the empty string to url's path.
      append_segment("");
    } else if (!is_single_dot(buffer_)) {
      // 4. Otherwise, if buffer is not a single-dot URL path segment, then:
      //    1. If url's scheme is "file", url's path is empty, and buffer is a Windows drive
      //       letter, then replace the second code point in buffer with U+003A (:).
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      //    2. Append buffer to url's path.
      append_segment(buffer_);
    }
    // 5. Set buffer to the empty string.
    buffer_.clear();
    if (c == '?') {
      // 6. If c is U+003F (?), then set url's query to the empty string and state to query
      //    state.
      start_query();
    } else if (c == '#') {
      // 7. If c is U+0023 (#), then set url's fragment to the empty string and state to
      //    fragment state.
      start_fragment();
    }
    return;
  }
  // 2. Otherwise, UTF-8 percent-encode c using the path percent-encode set and append the
  //    result to buffer.
  // Fast path: the whole run up to the next delimiter, at once.
  std::size_t end = here();
  while (end < in_.size() && !is_path_delimiter(in_[end]) && in_[end] != '?' && in_[end] != '#')
    ++end;
  append_percent_encoded(buffer_, in_.substr(here(), end - here()), EncodeSet::kPath);
  continue_at(end);
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
void Parser::opaque_path_state(int c) {
  if (c == '?') {
    // 1. If c is U+003F (?), then set url's query to the empty string and state to query state.
    start_query();
  } else if (c == '#') {
    // 2. Otherwise, if c is U+0023 (#), then set url's fragment to the empty string and state to
    //    fragment state.
    start_fragment();
  } else if (c == ' ') {
    // 3. Otherwise, if c is U+0020 SPACE: if remaining starts with U+003F (?) or U+0023 (#),
    //    then append "%20" to url's path; otherwise, append U+0020 SPACE to url's path.
    const int next = at(pointer_ + 1);
    url_.path += (next == '?' || next == '#') ? "%20" : " ";
  } else if (c != kEof) {
    // 4. Otherwise, if c is not the EOF code point, UTF-8 percent-encode c using the C0 control
    //    percent-encode set and append the result to url's path.
    append_percent_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::kC0Control);
  }
}

// https://url.spec.whatwg.org/#query-state
void Parser::query_state(int c) {
  // 2. If c is U+0023 (#) or the EOF code point, then:
  if (c == '#' || c == kEof) {
    // 1-2. Percent-encode after encoding, with encoding, buffer, and queryPercentEncodeSet (the
    //      special-query percent-encode set if url is special, the query percent-encode set
    //      otherwise), and append the result to url's query.
    append_percent_encoded(*url_.query, buffer_,
                           special_ ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
    // 3. Set buffer to the empty string.
    buffer_.clear();
    // 4. If c is U+0023 (#), then set url's fragment to the empty string and state to fragment
    //    state.
    if (c == '#')
      start_fragment();
    return;
  }
  // 3. Otherwise, if c is not the EOF code point, append c to buffer.
  // Fast path: everything up to the fragment is encoded into the query at once. With UTF-8 as
  // the only encoding, encoding it code point by code point gives the same, so the buffer stays
  // empty.
  std::size_t end = in_.find('#', here());
  if (end == std::string_view::npos)
    end = in_.size();
  append_percent_encoded(*url_.query, in_.substr(here(), end - here()),
                         special_ ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
  continue_at(end);
}

// https://url.spec.whatwg.org/#fragment-state
void Parser::fragment_state(int c) {
  // 1. If c is not the EOF code point, then UTF-8 percent-encode c using the fragment
  //    percent-encode set and append the result to url's fragment.
  // Fast path: the rest of the input, at once.
  if (c != kEof) {
    append_percent_encoded(*url_.fragment, in_.substr(here()), EncodeSet::kFragment);
    continue_at(in_.size());
  }
}

}  // namespace

SchemeInfo scheme_info(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws")
    return {true, 80};
  if (scheme == "https" || scheme == "wss")
    return {true, 443};
  if (scheme == "ftp")
    return {true, 21};
  if (scheme == "file")
    return {true, std::nullopt};
  return {};
}

std::optional<UrlRecord> basic_parse(std::string_view input, const BaseView* base) {
  std::string storage;
  const std::string_view prepared = preprocess(input, storage);
  return Parser(prepared, base).run();
}

}  // namespace vornik::url::detail
