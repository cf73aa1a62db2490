/*
 * Passes each batch of URLs to the listeners in the order they were added.
 */
#include "platform/gtk/url_scheme_service.hpp"

namespace vornik::platform::gtk {

void GtkUrlSchemeService::notify(std::vector<std::string> urls) {
  for (const auto& listener : listeners_) {
    listener(urls);
  }
}

}  // namespace vornik::platform::gtk
