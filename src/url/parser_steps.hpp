#pragma once

// Small predicates and steps of the basic URL parser, on UTF-8 bytes.

#include <string>
#include <string_view>

#include "url/url_record.hpp"

namespace vornik::url::detail {

inline bool is_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
inline char lower(int c) {
  return static_cast<char>((c >= 'A' && c <= 'Z') ? c + 0x20 : c);
}

bool iequals(std::string_view a, std::string_view b);

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot(std::string_view s);
// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot(std::string_view s);

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s);
bool is_normalized_windows_drive_letter(std::string_view s);
// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s);

// The first segment of a serialized path ("" when the path is empty).
std::string_view first_segment(std::string_view path);
bool has_single_segment(std::string_view path);

// https://url.spec.whatwg.org/#shorten-a-urls-path
void shorten_path(UrlRecord& url);

// Removes leading and trailing C0 controls and spaces, and every ASCII tab or newline. Input that
// is not UTF-8 is read the way a UTF-16 string would carry it: with U+FFFD for each bad sequence.
// The result lives in `input` or in `storage`.
std::string_view preprocess(std::string_view input, std::string& storage);

}  // namespace vornik::url::detail
