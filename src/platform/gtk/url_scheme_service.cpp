/*
 * Stores the newest URLs, replacing the previous ones, then calls the listeners in the order
 * added.
 */
#include "platform/gtk/url_scheme_service.hpp"

#include <utility>

namespace vornik::platform::gtk {

void GtkUrlSchemeService::notify(std::vector<std::string> urls) {
  current_ = std::move(urls);
  for (const auto& listener : listeners_) {
    listener(current_);
  }
}

}  // namespace vornik::platform::gtk
