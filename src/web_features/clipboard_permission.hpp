#pragma once

// Who may read what the user copied (navigator.clipboard.readText and the like), and what the
// user is asked. The engine asks for any document that reads at a user's gesture, a frame of
// another origin as much as the page, and names none of them. So a request is taken for the
// page's own only while no document of another origin has been in one of its frames.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "web_features/media_permission.hpp"

namespace vornik {

// The user's answers, per host, for as long as the program runs: true when allowed.
using ClipboardAnswers = std::map<std::string, bool, std::less<>>;

struct ClipboardDecision {
  PermissionVerdict verdict = PermissionVerdict::Deny;
  // The host whose answer the user gives, and the question; set with Ask only.
  std::string host{};
  std::string question{};
};

// `page` is the top-level document's address; `frame_origins` the origins of the documents its
// frames have had ("null" for an opaque one); `answers` those given so far in this window.
ClipboardDecision decide_clipboard_read(const url::Url& page,
                                        const std::vector<std::string>& frame_origins,
                                        const AppConfiguration& config,
                                        const ClipboardAnswers& answers);

// "app.vornik.io wants to see what you copied".
std::string clipboard_request_text(std::string_view host);

}  // namespace vornik
