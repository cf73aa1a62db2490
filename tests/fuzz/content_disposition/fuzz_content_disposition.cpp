// Whatever a response and a page say, a download's name is one harmless entry of a folder.
// The input is the header, the engine's suggestion, its reading of the response and the
// address, cut at '\n'.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "downloads/content_disposition.hpp"
#include "downloads/download_name.hpp"
#include "util/utf8.hpp"

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The field that starts at `at`, leaving `at` past its '\n'.
std::string next_field(std::string_view input, std::size_t& at) {
  if (at >= input.size()) {
    return {};
  }
  const std::size_t end = std::min(input.find('\n', at), input.size());
  std::string field(input.substr(at, end - at));
  at = end + 1;
  return field;
}

bool is_dots_only(std::string_view name) {
  return name.find_first_not_of('.') == std::string_view::npos;
}

void check_file_name(std::string_view name, bool from_valid_utf8) {
  check(!name.empty() && name.size() <= vornik::kLongestDownloadName);
  check(!is_dots_only(name));
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    check(c != '/' && c != '\\' && byte >= 0x20 && byte != 0x7F);
  }
  for (std::size_t i = 0; i < name.size();) {
    const vornik::Utf8Unit unit = vornik::read_utf8_unit(name, i);
    const char32_t c = unit.code_point;
    if (unit.well_formed) {
      check(!(c >= 0x80 && c <= 0x9F) && c != 0x061C && c != 0x200E && c != 0x200F &&
            !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069));
    }
    i += unit.length;
  }
  if (from_valid_utf8) {
    check(vornik::is_valid_utf8(name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The whole input as one header: its name is always some UTF-8 text.
  const vornik::ContentDisposition whole = vornik::parse_content_disposition(input);
  if (whole.file_name) {
    check(!whole.file_name->empty() && vornik::is_valid_utf8(*whole.file_name));
  }

  // The whole input as a cleaned name: cut to fit, never into a character.
  const std::string fitted = vornik::fit_download_file_name(input);
  check(!fitted.empty() && fitted.size() <= vornik::kLongestDownloadName && !is_dots_only(fitted));
  if (vornik::is_valid_utf8(input)) {
    check(vornik::is_valid_utf8(fitted));
  }
  if (input.size() <= vornik::kLongestDownloadName && !is_dots_only(input)) {
    check(fitted == input);
  }

  std::size_t at = 0;
  vornik::DownloadNaming naming;
  std::string header = next_field(input, at);
  naming.engine_suggestion = next_field(input, at);
  naming.response_suggestion = next_field(input, at);
  naming.url = next_field(input, at);
  if (!header.empty()) {
    naming.content_disposition = std::move(header);
  }
  const std::string name = vornik::engine_download_file_name(naming);
  check_file_name(name, vornik::is_valid_utf8(input));
  return 0;
}
