#include <optional>

#include "config/access_table.hpp"
#include "config/local_content.hpp"

namespace vornik {
namespace {

const std::optional<url::Url>& local_content_origin() {
  static const std::optional<url::Url> origin = []() -> std::optional<url::Url> {
    auto parsed = url::parse(kLocalContentOrigin);
    if (!parsed) {
      return std::nullopt;
    }
    return std::move(parsed).value();
  }();
  return origin;
}

// A URL can be written relative to a base when both share scheme, host and port and the base
// is not opaque: then only path, query and fragment differ.
bool is_relative_to(const url::Url& page, const url::Url& base) {
  return !base.has_opaque_path() && page.scheme() == base.scheme() &&
         page.has_host() == base.has_host() && page.host() == base.host() &&
         page.port() == base.port();
}

}  // namespace

bool is_local_content(const url::Url& page_url) {
  // Only the origin the shell serves its content under: other hosts of its schemes serve
  // nothing, and what shows there is the engine's, not the program's.
  const auto& origin = local_content_origin();
  if (!origin) {
    return false;
  }
  if (page_url.scheme() == origin->scheme() && page_url.has_host() && origin->has_host() &&
      page_url.host() == origin->host()) {
    return true;
  }
  return is_relative_to(page_url, *origin);
}

}  // namespace vornik
