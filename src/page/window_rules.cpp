/*
 * Turns a web view's requests into what the window does with them, in free functions that keep no
 * state between calls. A navigation is settled at once or comes back with a question holding its
 * own target and origin, so the caller can learn about the frames later and pass it to
 * answer_frame_question. One let go with frame_only set may still bring a top-level response,
 * which goes back to the hook through answer_top_level_response.
 */
#include "page/window_rules.hpp"

#include <utility>

#include "page/navigation_policy.hpp"

namespace vornik {

WindowNavigation judge_window_navigation(std::string_view uri,
                                         const shell::NavigationOrigin& origin,
                                         const OwnPageGateFn& own_page,
                                         const shell::NavigationHook& hook) {
  WindowNavigation step;
  // Both go_on and refused stay false here, so the navigation stops without recovery being told.
  if (uri.empty()) {
    return step;
  }
  auto parsed = url::parse(uri);
  if (!parsed) {
    step.refused = true;
    return step;
  }
  if (own_page) {
    // An optional holding false is still an answer and ends the matter as refused; only an empty
    // one falls through to the hook.
    if (std::optional<bool> go_on = own_page(parsed.value())) {
      step.go_on = *go_on;
      step.refused = !*go_on;
      return step;
    }
  }
  if (!hook) {
    step.go_on = true;
    return step;
  }
  switch (hook(parsed.value(), origin)) {
    case shell::NavigationAnswer::Allow:
      step.go_on = true;
      break;
    case shell::NavigationAnswer::AllowFrame:
      step.go_on = true;
      step.frame_only = true;
      break;
    case shell::NavigationAnswer::Refuse:
      step.refused = true;
      break;
    case shell::NavigationAnswer::UpgradeToHttps:
      // The window goes on elsewhere, so nothing is left blank.
      step.frame_question =
          FrameQuestion{FrameQuestionKind::UpgradeUnlessFrame, std::move(parsed).value(), origin};
      break;
    case shell::NavigationAnswer::CheckNewFrame:
      // Refused either way; only what leaves waits for the answer.
      step.refused = true;
      step.frame_question =
          FrameQuestion{FrameQuestionKind::AskAgain, std::move(parsed).value(), origin};
      break;
  }
  return step;
}

FrameAnswer answer_frame_question(const FrameQuestion& question, bool is_frame,
                                  const shell::NavigationHook& hook) {
  FrameAnswer answer;
  switch (question.kind) {
    case FrameQuestionKind::UpgradeUnlessFrame:
      if (!is_frame) {
        answer.window_goes_to = upgraded_to_https(question.target);
      }
      return answer;
    case FrameQuestionKind::AskAgain:
      if (hook) {
        shell::NavigationOrigin origin = question.origin;
        // With new_frame known, classify_requester can no longer answer WindowOrNewFrame.
        origin.new_frame = is_frame;
        // Refused already; only a frame of its own may still load it.
        if (hook(question.target, origin) == shell::NavigationAnswer::AllowFrame && is_frame) {
          answer.frames_load = question.target.href();
        }
      }
      return answer;
  }
  return answer;
}

void answer_top_level_response(const url::Url& target, shell::NavigationOrigin origin,
                               const shell::NavigationHook& hook) {
  if (!hook) {
    return;
  }
  // Set on the by-value copy, so the caller's origin keeps its own flag.
  origin.top_level_response = true;
  // Refused whatever it says; what it hands out, it hands out itself.
  (void)hook(target, origin);
}

std::optional<url::Url> new_window_target(std::string_view uri) {
  // Unlike a navigation, a new-window request with an empty address is still judged.
  auto parsed = url::parse(uri.empty() ? std::string_view("about:blank") : uri);
  if (!parsed) {
    return std::nullopt;
  }
  return std::move(parsed).value();
}

}  // namespace vornik
