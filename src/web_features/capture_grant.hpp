#pragma once

// Whose answer a capture request gets, once the frames that could have asked are known: the
// page's own, that of the one other host it delegated the devices to (kept apart from the
// page's), or none at all when the asker cannot be named.

#include <string>
#include <vector>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "web_features/capture_asker.hpp"
#include "web_features/media_permission.hpp"

namespace vornik {

struct CaptureDecision {
  PermissionVerdict verdict = PermissionVerdict::Deny;
  // Where the user's answer is kept, and the question that asks for it; set with Ask only.
  std::string answers_key{};
  std::string question{};
};

// Whether the page may ask at all, whatever the user has answered: what the shell checks before
// it looks for the frames that could have asked.
bool page_may_ask_for_capture(const url::Url& page, const MediaRequest& asked,
                              const AppConfiguration& config);

// `page` is the top-level document's address, `answers` those given so far in this window.
CaptureDecision decide_capture(const url::Url& page, const MediaRequest& asked,
                               const std::vector<CaptureFrame>& frames,
                               const AppConfiguration& config, const MediaAnswers& answers);

}  // namespace vornik
