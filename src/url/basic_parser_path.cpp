// The path, query and fragment states of https://url.spec.whatwg.org/#concept-basic-url-parser.

#include <string>

#include "url/basic_parser.hpp"
#include "url/parser_steps.hpp"
#include "url/percent_encode.hpp"

namespace vornik::url::detail {

// https://url.spec.whatwg.org/#path-start-state
void BasicParser::path_start_state(int c) {
  if (special_) {
    // 1. If url is special, then set state to path state, and if c is neither U+002F (/) nor
    //    U+005C (\), decrease pointer by 1.
    state_ = ParserState::Path;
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
    state_ = ParserState::Path;
    if (c != '/')
      --pointer_;
  }
}

// https://url.spec.whatwg.org/#path-state
void BasicParser::path_state(int c) {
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
  append_percent_encoded(buffer_, in_.substr(here(), end - here()), EncodeSet::Path);
  continue_at(end);
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
void BasicParser::opaque_path_state(int c) {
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
    append_percent_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::C0Control);
  }
}

// https://url.spec.whatwg.org/#query-state
void BasicParser::query_state(int c) {
  // 2. If c is U+0023 (#) or the EOF code point, then:
  if (c == '#' || c == kEof) {
    // 1-2. Percent-encode after encoding, with encoding, buffer, and queryPercentEncodeSet (the
    //      special-query percent-encode set if url is special, the query percent-encode set
    //      otherwise), and append the result to url's query.
    append_percent_encoded(*url_.query, buffer_,
                           special_ ? EncodeSet::SpecialQuery : EncodeSet::Query);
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
                         special_ ? EncodeSet::SpecialQuery : EncodeSet::Query);
  continue_at(end);
}

// https://url.spec.whatwg.org/#fragment-state
void BasicParser::fragment_state(int c) {
  // 1. If c is not the EOF code point, then UTF-8 percent-encode c using the fragment
  //    percent-encode set and append the result to url's fragment.
  // Fast path: the rest of the input, at once.
  if (c != kEof) {
    append_percent_encoded(*url_.fragment, in_.substr(here()), EncodeSet::Fragment);
    continue_at(in_.size());
  }
}

}  // namespace vornik::url::detail
