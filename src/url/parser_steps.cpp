/*
 * Tests URL path segments and drive letters, shortens a serialized path in place and prepares raw
 * input for parsing. The drive letter tests build on one another and guard a file URL's drive in
 * shorten_path. No state is kept, and returned views point into the caller's strings.
 */
#include "url/parser_steps.hpp"

#include "url/percent_encode.hpp"
#include "util/utf8.hpp"

namespace vornik::url::detail {
namespace {

// Needs an unsigned char: where char is signed, bytes from 0x80 up would be negative and count as
// controls.
bool is_c0_or_space(unsigned char c) {
  return c <= 0x20;
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
  // Equal sizes are required before the loop, which indexes b by the length of a.
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot(std::string_view s) {
  return s == "." || iequals(s, "%2e");
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2)))
    return false;
  if (s.size() == 2)
    return true;
  // "C:" and "C:/x" pass but "C:x" does not: the drive letter must end the input or be followed by
  // a delimiter.
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// The first segment of a serialized path ("" when the path is empty).
std::string_view first_segment(std::string_view path) {
  if (path.empty())
    return {};
  // The search starts at 1 to skip the leading slash: "/C:/x" gives end 3 and the segment "C:".
  const std::size_t end = path.find('/', 1);
  return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

bool has_single_segment(std::string_view path) {
  return !path.empty() && path.find('/', 1) == std::string_view::npos;
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void shorten_path(UrlRecord& url) {
  // A file URL keeps its drive: "/C:" stays, while "/C:/x" becomes "/C:". Without a drive, "/a"
  // becomes empty.
  if (url.scheme == "file" && has_single_segment(url.path) &&
      is_normalized_windows_drive_letter(first_segment(url.path))) {
    return;
  }
  const std::size_t last = url.path.rfind('/');
  if (last != std::string::npos)
    url.path.erase(last);
}

std::string_view preprocess(std::string_view input, std::string& storage) {
  while (!input.empty() && is_c0_or_space(static_cast<unsigned char>(input.front()))) {
    input.remove_prefix(1);
  }
  while (!input.empty() && is_c0_or_space(static_cast<unsigned char>(input.back()))) {
    input.remove_suffix(1);
  }
  bool needs_copy = false;
  bool ascii = true;
  for (char c : input) {
    if (c == '\t' || c == '\n' || c == '\r')
      needs_copy = true;
    if (static_cast<unsigned char>(c) >= 0x80)
      ascii = false;
  }
  const bool valid = ascii || is_valid_utf8(input);
  // Input that needs no change is returned as is; otherwise the view is valid only while storage
  // stays unchanged.
  if (!needs_copy && valid)
    return input;
  storage.clear();
  storage.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r')
      storage.push_back(c);
  }
  if (!valid)
    storage = to_utf8_lossy(storage);
  return storage;
}

}  // namespace vornik::url::detail
