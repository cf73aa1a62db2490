/*
 * Matches the whole host against the two configured ones, so a subdomain does not pass by itself.
 */
#include "web_features/service_page.hpp"

namespace vornik {

bool is_service_page(const url::Url& page, const AppConfiguration& config) {
  if (page.scheme() != "https" || !page.has_host() || page.port().has_value()) {
    return false;
  }
  return page.host() == config.primary_service_host() ||
         page.host() == config.alternate_service_host();
}

}  // namespace vornik
