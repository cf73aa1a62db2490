#include "deep_link/deep_link.hpp"

#include <optional>

#include "config/app_context.hpp"
#include "config/main_window.hpp"
#include "deep_link/return_link.hpp"
#include "deep_link/return_link_texts.hpp"
#include "url/url.hpp"

namespace vornik {

void handle_deep_link_urls(const std::vector<std::string>& urls, const shell::AppHandle& app) {
  // One text that is not a URL makes the whole request suspect: none of it is handled.
  std::vector<url::Url> parsed;
  parsed.reserve(urls.size());
  for (const auto& text : urls) {
    auto result = url::parse(text);
    if (!result) {
      return;
    }
    parsed.push_back(std::move(result).value());
  }

  const AppConfiguration& config = app.context().config;
  const std::vector<std::string> schemes = config.deep_link_schemes();
  for (const auto& link : parsed) {
    const std::optional<ReturnOutcome> outcome = read_return_link(link, schemes);
    if (!outcome) {
      continue;
    }
    shell::WebWindow* window = app.services().window(kMainWindowLabel);
    if (window == nullptr) {
      continue;
    }
    // Each step is tried whatever became of the one before.
    window->restore();
    window->show();
    window->focus();
    window->evaluate_script(build_return_script(*outcome, config));
  }
}

}  // namespace vornik
