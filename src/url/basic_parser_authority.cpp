// The authority, host, port and file states of
// https://url.spec.whatwg.org/#concept-basic-url-parser.

#include <string>

#include "url/basic_parser.hpp"
#include "url/host.hpp"
#include "url/parser_steps.hpp"
#include "url/percent_encode.hpp"

namespace vornik::url::detail {

// https://url.spec.whatwg.org/#authority-state
StateOutcome BasicParser::authority_state(int c) {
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
                             static_cast<unsigned char>(b), EncodeSet::Userinfo);
    }
    // 5. Set buffer to the empty string.
    buffer_.clear();
    return StateOutcome::GoOn;
  }
  // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
  //    special and c is U+005C (\), then:
  if (is_end_of_authority(c)) {
    // 1. If atSignSeen is true and buffer is the empty string, return failure.
    if (at_sign_seen_ && buffer_.empty())
      return StateOutcome::Failure;
    // 2. Decrease pointer by buffer's code point length + 1, set buffer to the empty string, and
    //    set state to host state.
    // NOTE: The pointer counts bytes, so buffer's length in bytes is the distance back.
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = ParserState::Host;
    return StateOutcome::GoOn;
  }
  // 3. Otherwise, append c to buffer.
  // Fast path: the whole run up to the next code point that ends it, at once.
  const std::size_t end = run_end(here(), "@/?#");
  buffer_.append(in_.substr(here(), end - here()));
  continue_at(end);
  return StateOutcome::GoOn;
}

// https://url.spec.whatwg.org/#host-state, steps 2.3-2.5 and 3.3-3.5:
// 1. Let host be the result of host parsing buffer with url is not special.
// 2. If host is failure, then return failure.
// 3. Set url's host to host, buffer to the empty string, and state to `next`.
StateOutcome BasicParser::take_host_from_buffer(ParserState next) {
  auto host = parse_host(buffer_, special_ ? HostKind::Special : HostKind::Opaque);
  if (!host)
    return StateOutcome::Failure;
  url_.host = std::move(host);
  buffer_.clear();
  state_ = next;
  return StateOutcome::GoOn;
}

// https://url.spec.whatwg.org/#host-state
StateOutcome BasicParser::host_state(int c) {
  // 2. Otherwise, if c is U+003A (:) and insideBrackets is false, then:
  if (c == ':' && !inside_brackets_) {
    // 1. If buffer is the empty string, return failure.
    if (buffer_.empty())
      return StateOutcome::Failure;
    // 3-5. Host parse buffer; set url's host to host, buffer to the empty string, and state to
    //      port state.
    return take_host_from_buffer(ParserState::Port);
  }
  // 3. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or url is
  //    special and c is U+005C (\), then decrease pointer by 1, and then:
  if (is_end_of_authority(c)) {
    --pointer_;
    // 1. If url is special and buffer is the empty string, return failure.
    if (special_ && buffer_.empty())
      return StateOutcome::Failure;
    // 3-5. Host parse buffer; set url's host to host, buffer to the empty string, and state to
    //      path start state.
    return take_host_from_buffer(ParserState::PathStart);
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
  return StateOutcome::GoOn;
}

// https://url.spec.whatwg.org/#port-state
StateOutcome BasicParser::port_state(int c) {
  // 1. If c is an ASCII digit, append c to buffer.
  if (is_digit(c)) {
    buffer_.push_back(static_cast<char>(c));
    return StateOutcome::GoOn;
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
          return StateOutcome::Failure;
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
    state_ = ParserState::PathStart;
    --pointer_;
    return StateOutcome::GoOn;
  }
  // 3. Otherwise, return failure.
  return StateOutcome::Failure;
}

// https://url.spec.whatwg.org/#file-state
void BasicParser::file_state(int c) {
  // 1. Set url's scheme to "file".
  set_scheme("file");
  // 2. Set url's host to the empty string.
  url_.host.emplace();
  // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
  if (c == '/' || c == '\\') {
    state_ = ParserState::FileSlash;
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
      state_ = ParserState::Path;
      --pointer_;
    }
    return;
  }
  // 5. Otherwise, set state to path state, and decrease pointer by 1.
  state_ = ParserState::Path;
  --pointer_;
}

// https://url.spec.whatwg.org/#file-slash-state
void BasicParser::file_slash_state(int c) {
  // 1. If c is U+002F (/) or U+005C (\), then set state to file host state.
  if (c == '/' || c == '\\') {
    state_ = ParserState::FileHost;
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
  state_ = ParserState::Path;
  --pointer_;
}

// https://url.spec.whatwg.org/#file-host-state
StateOutcome BasicParser::file_host_state(int c) {
  // 2. Otherwise, append c to buffer.
  if (!(c == kEof || c == '/' || c == '\\' || c == '?' || c == '#')) {
    buffer_.push_back(static_cast<char>(c));
    return StateOutcome::GoOn;
  }
  // 1. If c is the EOF code point, U+002F (/), U+005C (\), U+003F (?), or U+0023 (#), then
  //    decrease pointer by 1 and then:
  --pointer_;
  if (is_windows_drive_letter(buffer_)) {
    // 1. If state override is not given and buffer is a Windows drive letter, set state to path
    //    state. (The buffer is not reset: the path state takes it as the first segment.)
    state_ = ParserState::Path;
  } else if (buffer_.empty()) {
    // 2. Otherwise, if buffer is the empty string, then set url's host to the empty string and
    //    state to path start state.
    url_.host.emplace();
    state_ = ParserState::PathStart;
  } else {
    // 3. Otherwise:
    //    1. Let host be the result of host parsing buffer with url is not special.
    auto host = parse_host(buffer_, HostKind::Special);
    //    2. If host is failure, then return failure.
    if (!host)
      return StateOutcome::Failure;
    //    3. If host is "localhost", then set host to the empty string.
    if (*host == "localhost")
      host->clear();
    //    4. Set url's host to host.
    url_.host = std::move(host);
    //    6. Set buffer to the empty string and state to path start state.
    buffer_.clear();
    state_ = ParserState::PathStart;
  }
  return StateOutcome::GoOn;
}

}  // namespace vornik::url::detail
