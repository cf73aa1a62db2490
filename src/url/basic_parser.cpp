// https://url.spec.whatwg.org/#concept-basic-url-parser, without state override and with
// UTF-8 as the encoding.
//
// The parser works on UTF-8 bytes. Every state acts on ASCII code points only, and a non-ASCII
// code point is percent-encoded byte by byte, which is the same as encoding its UTF-8 form.
// Validation errors change nothing in the result and are not reported.

#include "url/basic_parser.hpp"

#include <string>

#include "url/parser_steps.hpp"

namespace vornik::url::detail {

std::optional<UrlRecord> BasicParser::run() {
  // 9. Keep running the following state machine by switching on state. If after a run pointer
  //    points to the EOF code point, go to the next step. Otherwise, increase pointer by 1 and
  //    continue with the state machine.
  for (;; ++pointer_) {
    if (step(at(pointer_)) == StateOutcome::Failure)
      return std::nullopt;
    if (pointer_ >= static_cast<std::ptrdiff_t>(in_.size()))
      break;
  }
  // 10. Return url.
  return std::move(url_);
}

StateOutcome BasicParser::step(int c) {
  switch (state_) {
    case ParserState::SchemeStart:
      scheme_start_state(c);
      break;
    case ParserState::Scheme:
      scheme_state(c);
      break;
    case ParserState::NoScheme:
      return no_scheme_state(c);
    case ParserState::SpecialRelativeOrAuthority:
      special_relative_or_authority_state(c);
      break;
    case ParserState::PathOrAuthority:
      path_or_authority_state(c);
      break;
    case ParserState::Relative:
      relative_state(c);
      break;
    case ParserState::RelativeSlash:
      relative_slash_state(c);
      break;
    case ParserState::SpecialAuthoritySlashes:
      special_authority_slashes_state(c);
      break;
    case ParserState::SpecialAuthorityIgnoreSlashes:
      special_authority_ignore_slashes_state(c);
      break;
    case ParserState::Authority:
      return authority_state(c);
    case ParserState::Host:
      return host_state(c);
    case ParserState::Port:
      return port_state(c);
    case ParserState::File:
      file_state(c);
      break;
    case ParserState::FileSlash:
      file_slash_state(c);
      break;
    case ParserState::FileHost:
      return file_host_state(c);
    case ParserState::PathStart:
      path_start_state(c);
      break;
    case ParserState::Path:
      path_state(c);
      break;
    case ParserState::OpaquePath:
      opaque_path_state(c);
      break;
    case ParserState::Query:
      query_state(c);
      break;
    case ParserState::Fragment:
      fragment_state(c);
      break;
  }
  return StateOutcome::GoOn;
}

// https://url.spec.whatwg.org/#scheme-start-state
void BasicParser::scheme_start_state(int c) {
  // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme state.
  if (is_alpha(c)) {
    buffer_.push_back(lower(c));
    state_ = ParserState::Scheme;
    return;
  }
  // 2. Otherwise, if state override is not given, set state to no scheme state and decrease
  //    pointer by 1.
  state_ = ParserState::NoScheme;
  --pointer_;
}

// https://url.spec.whatwg.org/#scheme-state
void BasicParser::scheme_state(int c) {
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
      state_ = ParserState::File;
    } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
      // 6. Otherwise, if url is special, base is non-null, and base's scheme is url's scheme,
      //    set state to special relative or authority state.
      state_ = ParserState::SpecialRelativeOrAuthority;
    } else if (special_) {
      // 7. Otherwise, if url is special, set state to special authority slashes state.
      state_ = ParserState::SpecialAuthoritySlashes;
    } else if (remaining_starts_with('/')) {
      // 8. Otherwise, if remaining starts with an U+002F (/), set state to path or authority
      //    state and increase pointer by 1.
      state_ = ParserState::PathOrAuthority;
      ++pointer_;
    } else {
      // 9. Otherwise, set url's path to the empty string and set state to opaque path state.
      url_.opaque_path = true;
      state_ = ParserState::OpaquePath;
    }
    return;
  }
  // 3. Otherwise, if state override is not given, set buffer to the empty string, state to no
  //    scheme state, and start over (from the first code point in input).
  buffer_.clear();
  state_ = ParserState::NoScheme;
  pointer_ = -1;
}

// https://url.spec.whatwg.org/#no-scheme-state
StateOutcome BasicParser::no_scheme_state(int c) {
  // 1. If base is null, or base has an opaque path and c is not U+0023 (#), return failure.
  if (base_ == nullptr || (base_->opaque_path && c != '#'))
    return StateOutcome::Failure;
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
    state_ = ParserState::Relative;
    --pointer_;
  } else {
    // 4. Otherwise, set state to file state and decrease pointer by 1.
    state_ = ParserState::File;
    --pointer_;
  }
  return StateOutcome::GoOn;
}

// https://url.spec.whatwg.org/#special-relative-or-authority-state
void BasicParser::special_relative_or_authority_state(int c) {
  // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
  //    authority ignore slashes state and increase pointer by 1.
  if (c == '/' && remaining_starts_with('/')) {
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
    ++pointer_;
    return;
  }
  // 2. Otherwise, set state to relative state and decrease pointer by 1.
  state_ = ParserState::Relative;
  --pointer_;
}

// https://url.spec.whatwg.org/#path-or-authority-state
void BasicParser::path_or_authority_state(int c) {
  // 1. If c is U+002F (/), then set state to authority state.
  if (c == '/') {
    state_ = ParserState::Authority;
    return;
  }
  // 2. Otherwise, set state to path state, and decrease pointer by 1.
  state_ = ParserState::Path;
  --pointer_;
}

// https://url.spec.whatwg.org/#relative-state
void BasicParser::relative_state(int c) {
  // 2. Set url's scheme to base's scheme.
  set_scheme(std::string(base_->scheme));
  // 3. If c is U+002F (/), then set state to relative slash state.
  // 4. Otherwise, if url is special and c is U+005C (\), set state to relative slash state.
  if (is_path_delimiter(c)) {
    state_ = ParserState::RelativeSlash;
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
    state_ = ParserState::Path;
    --pointer_;
  }
}

// https://url.spec.whatwg.org/#relative-slash-state
void BasicParser::relative_slash_state(int c) {
  if (special_ && (c == '/' || c == '\\')) {
    // 1. If url is special and c is U+002F (/) or U+005C (\), then set state to special
    //    authority ignore slashes state.
    state_ = ParserState::SpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    // 2. Otherwise, if c is U+002F (/), then set state to authority state.
    state_ = ParserState::Authority;
  } else {
    // 3. Otherwise, set url's username to base's username, url's password to base's password,
    //    url's host to base's host, url's port to base's port, state to path state, and then,
    //    decrease pointer by 1.
    copy_base_authority();
    state_ = ParserState::Path;
    --pointer_;
  }
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
void BasicParser::special_authority_slashes_state(int c) {
  if (c == '/' && remaining_starts_with('/')) {
    // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
    //    authority ignore slashes state and increase pointer by 1.
    ++pointer_;
  } else {
    // 2. Otherwise, set state to special authority ignore slashes state and decrease pointer
    //    by 1.
    --pointer_;
  }
  state_ = ParserState::SpecialAuthorityIgnoreSlashes;
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
void BasicParser::special_authority_ignore_slashes_state(int c) {
  // 1. If c is neither U+002F (/) nor U+005C (\), then set state to authority state and
  //    decrease pointer by 1.
  // 2. Otherwise, (a validation error, and the code point is skipped).
  if (c != '/' && c != '\\') {
    state_ = ParserState::Authority;
    --pointer_;
  }
}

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
  return BasicParser(prepared, base).run();
}

}  // namespace vornik::url::detail
