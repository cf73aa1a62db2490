#pragma once

// What a window does with its web view's requests before and after asking the program's
// hooks: which addresses it cannot judge, the order of its own pages and the policy, and the
// second question of a navigation whose answer waits on the frames.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/shell.hpp"
#include "url/url.hpp"

namespace vornik {

enum class FrameQuestionKind {
  // Upgraded to HTTPS in the window's place, unless it is a frame's first load: a frame is not
  // upgraded into the window's place, it stays empty.
  UpgradeUnlessFrame,
  // The policy is asked again with whether it is a new frame's first load known.
  AskAgain,
};

// Whether `target` is the source of a frame of the top-level document, to be found out by the
// shell and handed to `answer_frame_question`.
struct FrameQuestion {
  FrameQuestionKind kind;
  url::Url target;
  shell::NavigationOrigin origin;
};

struct WindowNavigation {
  bool go_on = false;
  // Going on for a frame only: a response of it for the top-level document is refused
  // (answer_top_level_response).
  bool frame_only = false;
  // Refused in a way the window's recovery hears of (it may leave a page with nothing to show).
  bool refused = false;
  std::optional<FrameQuestion> frame_question;
};

// The program's own pages' gate: whether the navigation goes on, nothing for any other URL.
using OwnPageGateFn = std::function<std::optional<bool>(const url::Url&)>;

// A navigation of the view to `uri`: nothing without an address; an address that does not parse
// is refused (what cannot be read cannot be judged); the program's own pages are the gate's;
// everything else is the hook's, and goes on when there is none.
WindowNavigation judge_window_navigation(std::string_view uri,
                                         const shell::NavigationOrigin& origin,
                                         const OwnPageGateFn& own_page,
                                         const shell::NavigationHook& hook);

struct FrameAnswer {
  // Where the window goes instead, if anywhere.
  std::optional<std::string> window_goes_to{};
  // The address that the frames which have it as their source load after all: the shell lets
  // their next navigation to it go (for a frame only) and starts it again.
  std::optional<std::string> frames_load{};
};

// The frame question answered.
FrameAnswer answer_frame_question(const FrameQuestion& question, bool is_frame,
                                  const shell::NavigationHook& hook);

// A response for the top-level document of a navigation that was let go for a frame only:
// refused, and the hook asked again with that known (it hands the address out if the user
// clicked). Nothing when there is no hook.
void answer_top_level_response(const url::Url& target, shell::NavigationOrigin origin,
                               const shell::NavigationHook& hook);

// The address a new-window request is judged on: "about:blank" when the engine gives none;
// nothing when it does not parse (refused without asking).
std::optional<url::Url> new_window_target(std::string_view uri);

}  // namespace vornik
