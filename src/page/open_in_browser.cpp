#include "page/open_in_browser.hpp"

#include <utility>

#include "config/access_table.hpp"
#include "page/notice_page.hpp"
#include "url/url.hpp"

namespace vornik {
namespace {

// Plain http never shows in the window (it comes over HTTPS), so it is not looked for.
bool is_service_page(const url::Url& page, const AppConfiguration& config) {
  return page.scheme() == "https" && page.has_host() &&
         (page.host() == config.primary_service_host() ||
          page.host() == config.alternate_service_host());
}

std::optional<url::Url> parsed(std::string_view text) {
  auto result = url::parse(text);
  if (!result) {
    return std::nullopt;
  }
  return std::move(result).value();
}

}  // namespace

std::optional<std::string> open_in_browser_address(std::string_view shown_url,
                                                   const AppConfiguration& config) {
  auto shown = parsed(shown_url);
  if (!shown) {
    return std::nullopt;
  }
  if (is_service_page(*shown, config)) {
    return shown->href();
  }
  if (is_notice_page(*shown)) {
    // Only ever one level deep: a notice standing for a notice stands for the service.
    if (auto notice = parse_notice_page_url(*shown)) {
      if (auto failed = parsed(notice->failed_url); failed && is_service_page(*failed, config)) {
        return failed->href();
      }
    }
    return config.start_url();
  }
  if (is_local_content(*shown)) {
    return config.start_url();
  }
  return std::nullopt;
}

}  // namespace vornik
