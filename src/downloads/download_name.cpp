#include "downloads/download_name.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "commands/file_names.hpp"
#include "downloads/content_disposition.hpp"
#include "url/url.hpp"
#include "url/urlencoded.hpp"
#include "util/utf8.hpp"

namespace vornik {
namespace {

// Extensions longer than this are no type a program would know a file by; keeping them would
// leave too little of the stem.
constexpr std::size_t kLongestKeptExtension = 32;

bool is_dots_only(std::string_view name) {
  return name.find_first_not_of('.') == std::string_view::npos;
}

// The longest start of `text` of at most `limit` bytes that ends between two characters.
std::string_view cut_between_characters(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + read_utf8_unit(text, end).length;
    if (next > limit) {
      break;
    }
    end = next;
  }
  return text.substr(0, end);
}

// A blob's or a data address's path says nothing a person would call the file.
std::optional<std::string> name_from_address(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) {
    return std::nullopt;
  }
  std::string_view path = parsed->pathname();
  while (!path.empty() && path.back() == '/') {
    path.remove_suffix(1);
  }
  const std::string_view segment = path.substr(path.rfind('/') + 1);
  if (segment.empty()) {
    return std::nullopt;
  }
  std::string decoded = url::percent_decode(segment);
  if (!is_valid_utf8(decoded)) {
    return std::string(segment);
  }
  return decoded;
}

std::string suggested_name(const DownloadNaming& naming) {
  // A suggestion that is not the engine's reading of the response is the page's `download`
  // attribute, which wins over what the response says.
  if (!naming.engine_suggestion.empty() && naming.engine_suggestion != naming.response_suggestion) {
    return naming.engine_suggestion;
  }
  // The header is read here, as browsers read it, rather than taken from the engine's reading.
  if (naming.content_disposition) {
    if (std::optional<std::string> name =
            parse_content_disposition(*naming.content_disposition).file_name) {
      return std::move(*name);
    }
  }
  if (std::optional<std::string> name = name_from_address(naming.url)) {
    return std::move(*name);
  }
  return std::string(fallback_file_name);
}

}  // namespace

std::string engine_download_file_name(const DownloadNaming& naming) {
  return fit_download_file_name(download_file_name(suggested_name(naming)));
}

std::string fit_download_file_name(std::string_view cleaned) {
  if (is_dots_only(cleaned)) {
    return std::string(fallback_file_name);
  }
  if (cleaned.size() <= kLongestDownloadName) {
    return std::string(cleaned);
  }
  const StemAndExtension parts = split_file_name(cleaned);
  std::string fitted;
  if (!parts.extension.empty() && parts.extension.size() <= kLongestKeptExtension) {
    const std::string_view stem = trim_file_name(
        cut_between_characters(parts.stem, kLongestDownloadName - parts.extension.size()));
    fitted = std::string(stem.empty() ? fallback_file_name : stem);
    fitted += parts.extension;
  } else {
    fitted = std::string(trim_file_name(cut_between_characters(cleaned, kLongestDownloadName)));
  }
  // The cut may leave only dots, or nothing, of a name that had more.
  return is_dots_only(fitted) ? std::string(fallback_file_name) : fitted;
}

}  // namespace vornik
