/*
 * Settles a clipboard read in a fixed order: a page that is not a service page is refused, then
 * one with a frame of another origin, and only then do the kept answers count, so an earlier yes
 * overrides neither refusal.
 */
#include "web_features/clipboard_permission.hpp"

#include <algorithm>
#include <utility>

#include "web_features/permission_texts.hpp"
#include "web_features/service_page.hpp"

namespace vornik {

ClipboardDecision decide_clipboard_read(const url::Url& page,
                                        const std::vector<std::string>& frame_origins,
                                        const AppConfiguration& config,
                                        const ClipboardAnswers& answers) {
  if (!is_service_page(page, config)) {
    return {};
  }
  std::string own = page.origin();
  // Whole strings are compared, so an opaque frame's "null" differs from a service page's origin
  // too; an empty list gives false.
  bool other_origin = std::any_of(frame_origins.begin(), frame_origins.end(),
                                  [&own](const std::string& origin) { return origin != own; });
  if (other_origin) {
    // It may be the one reading, under the page's name.
    return {};
  }
  std::string host(page.host());
  auto it = answers.find(host);
  if (it != answers.end()) {
    return {it->second ? PermissionVerdict::Allow : PermissionVerdict::Deny};
  }
  // Built first, as the next line moves host away.
  std::string question = clipboard_request_text(host);
  return {PermissionVerdict::Ask, std::move(host), std::move(question)};
}

std::string clipboard_request_text(std::string_view host) {
  return std::string(host) + permission_texts::kSeeWhatYouCopied;
}

}  // namespace vornik
