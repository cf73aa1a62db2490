#include "lib/setup_app.hpp"

#include <utility>

#include "config/app_context.hpp"
#include "deep_link/deep_link.hpp"
#include "page/navigation_policy.hpp"
#include "page/page_script.hpp"

namespace vornik {

Status<std::string> setup_app(shell::AppHandle app) {
  // One handle for each policy.
  shell::AppHandle navigation_handle = app;
  shell::AppHandle new_window_handle = app;

  // The start URL.
  const AppConfiguration& config = app.context().config;
  auto start_url = url::parse(config.start_url());
  if (!start_url) {
    return fail("the start URL " + config.start_url() + " is not a valid URL");
  }

  // The window.
  shell::WindowSettings settings{.label = std::string(kMainWindowLabel),
                                 .url = std::move(start_url).value()};
  settings.title = config.product_name();
  settings.inner_size = kMainInnerSize;
  settings.min_inner_size = kMainMinInnerSize;
  settings.background = kMainBackground;
  // The page script, top-level frame only.
  settings.initialization_scripts.emplace_back(kPageScript);
  settings.initialization_scripts.emplace_back(kDetachedClicksScript);
  // The policies.
  settings.on_navigation = make_navigation_policy(navigation_handle);
  settings.on_new_window = make_new_window_policy(new_window_handle);

  // Make it.
  auto created = app.services().create_window(std::move(settings));
  if (!created) {
    return fail(created.error());
  }

  // Focus it; a missing window or a failed focus changes nothing.
  if (shell::WebWindow* window = app.services().window(kMainWindowLabel)) {
    window->focus();
  }

  // Listen for return links for the rest of the run.
  shell::AppHandle deep_link_handle = app;
  shell::UrlSchemeService* schemes = app.services().url_scheme_service();
  if (schemes == nullptr) {
    return fail(std::string("the URL-scheme service is not registered"));
  }
  schemes->add_listener([deep_link_handle](const std::vector<std::string>& urls) {
    handle_deep_link_urls(urls, deep_link_handle);
  });

  return Ok{};
}

}  // namespace vornik
