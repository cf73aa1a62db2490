#pragma once

// The file name of a download that the engine makes: from the page's `download` attribute, the
// response's Content-Disposition, the address's last path segment, else "download"; made safe
// as a saved file's name is, and short enough for any file system.

#include <optional>
#include <string>
#include <string_view>

namespace vornik {

struct DownloadNaming {
  // The engine's suggestion: the `download` attribute when there was one, else its own reading
  // of the response. Empty when it has none.
  std::string engine_suggestion{};
  // The engine's reading of the response alone (what it makes of Content-Disposition), empty
  // when none. A suggestion that differs from it came from the `download` attribute.
  std::string response_suggestion{};
  // The raw Content-Disposition header, when the response had one.
  std::optional<std::string> content_disposition{};
  // The download's address.
  std::string url{};
};

// The longest file name chosen, in bytes, leaving room for " (n)" under the usual 255.
inline constexpr std::size_t kLongestDownloadName = 240;

std::string engine_download_file_name(const DownloadNaming& naming);

// A cleaned name made to fit: a name of dots alone becomes "download"; a name longer than
// kLongestDownloadName keeps its extension (when that is short) and loses the end of its stem,
// never in the middle of a character.
std::string fit_download_file_name(std::string_view cleaned);

}  // namespace vornik
