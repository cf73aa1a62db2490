#include "downloads/download_admission.hpp"

#include <algorithm>

#include "downloads/content_disposition.hpp"
#include "url/url.hpp"

namespace vornik {
namespace {

// "https://" and a service host: the serialization leaves out the default port, so any other
// port, scheme or host makes it differ.
bool is_service_origin(std::string_view origin, const AppConfiguration& config) {
  constexpr std::string_view prefix = "https://";
  // substr clips at the end of a shorter text, so "null" simply compares unequal here.
  if (origin.substr(0, prefix.size()) != prefix) {
    return false;
  }
  const std::string_view host = origin.substr(prefix.size());
  return host == config.primary_service_host() || host == config.alternate_service_host();
}

bool is_service_page(const url::Url& page, const AppConfiguration& config) {
  // The scheme is tested as well because a blob: page carries its maker's origin and would pass on
  // the origin alone.
  return page.scheme() == "https" && is_service_origin(page.origin(), config);
}

bool frames_all_of_service(const std::vector<std::string>& frame_origins,
                           const AppConfiguration& config) {
  // Holds for an empty list too: with no frames recorded, the top-level document alone decides.
  // One "null" origin makes it fail.
  return std::all_of(frame_origins.begin(), frame_origins.end(),
                     [&](const std::string& origin) { return is_service_origin(origin, config); });
}

}  // namespace

bool admit_download(const DownloadStart& start, const AppConfiguration& config) {
  const auto top = url::parse(start.top_url);
  if (!top.ok() || !is_service_page(*top, config)) {
    return false;
  }
  const auto address = url::parse(start.url);
  if (!address.ok()) {
    return false;
  }
  const std::string_view scheme = address->scheme();
  if (scheme == "https" || scheme == "blob") {
    // A blob's origin is that of the document that made it.
    return is_service_origin(address->origin(), config);
  }
  if (scheme == "data") {
    return frames_all_of_service(start.frame_origins, config);
  }
  return false;
}

ResponseHandling decide_response(bool engine_can_show,
                                 std::optional<std::string_view> content_disposition) {
  if (!engine_can_show) {
    return ResponseHandling::Download;
  }
  if (content_disposition && parse_content_disposition(*content_disposition).attachment) {
    return ResponseHandling::Download;
  }
  return ResponseHandling::Show;
}

bool new_window_is_download(std::string_view target, const DownloadStart& from,
                            const AppConfiguration& config) {
  const auto address = url::parse(target);
  if (!address.ok() || (address->scheme() != "blob" && address->scheme() != "data")) {
    return false;
  }
  // The target takes the place of from.url; the page and its frames still have to pass the full
  // admission rules.
  return admit_download({std::string(target), from.top_url, from.frame_origins}, config);
}

}  // namespace vornik
