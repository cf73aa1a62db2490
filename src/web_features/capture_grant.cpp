/*
 * Decides a capture request in a fixed order: whether the page may ask at all, who may be asking,
 * and what was answered to that asker before. An Ask verdict carries the key under which the
 * answer has to be recorded for the next decision to find it.
 */
#include "web_features/capture_grant.hpp"

#include <optional>

namespace vornik {

bool page_may_ask_for_capture(const url::Url& page, const MediaRequest& asked,
                              const AppConfiguration& config) {
  // With no answers on record the verdict can only be Deny or Ask, so anything but Deny means that
  // the page may ask.
  return decide_media_request(page, asked, config, MediaAnswers{}) != PermissionVerdict::Deny;
}

CaptureDecision decide_capture(const url::Url& page, const MediaRequest& asked,
                               const std::vector<CaptureFrame>& frames,
                               const AppConfiguration& config, const MediaAnswers& answers) {
  // A page that may not ask has nothing to lend its frames.
  if (!page_may_ask_for_capture(page, asked, config)) {
    return {};
  }
  std::string host(page.host());
  CaptureAsker asker = who_may_ask(page, asked, frames);
  switch (asker.kind) {
    case CaptureAsker::Kind::Unknown:
      // Nobody to name, and no grant of the page's to share.
      return {};
    case CaptureAsker::Kind::PageOrFrame: {
      std::string key = frame_answers_key(asker.frame_host, host);
      // This tests whether an answer exists, so an earlier "no" enters here too and is not asked
      // again.
      if (std::optional<bool> earlier = answers.answer(key, asked)) {
        return {*earlier ? PermissionVerdict::Allow : PermissionVerdict::Deny};
      }
      std::string question = frame_media_request_text(asker.frame_host, host, asked);
      return {PermissionVerdict::Ask, std::move(key), std::move(question)};
    }
    case CaptureAsker::Kind::Page:
      break;
  }
  PermissionVerdict verdict = decide_media_request(page, asked, config, answers);
  if (verdict != PermissionVerdict::Ask) {
    return {verdict};
  }
  return {verdict, host, media_request_text(host, asked)};
}

}  // namespace vornik
