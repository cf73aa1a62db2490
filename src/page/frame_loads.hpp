#pragma once

// What the window remembers of loads it let go for a frame only: addresses a frame may load
// once after all (the frame check found a frame's source), and navigations let go for a frame,
// so that one that turns out to be the top-level document's is known as not the window's.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/shell.hpp"

namespace vornik {

class FrameLoads {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a frame's second start of a load it was refused at first may take to come.
  static constexpr Clock::duration kWait = std::chrono::seconds(5);
  // Only the last few navigations can still be waiting for their response.
  static constexpr std::size_t kFrameOnlyKept = 32;

  // The frame check let `uri` load in the frames that have it as their source.
  void allow_once(std::string uri, Clock::time_point now);
  // Whether a navigation to `uri` is the one allowed: each allowance is used once, within kWait.
  bool take_allowed(const std::string& uri, Clock::time_point now);

  void note_frame_only(std::string uri, shell::NavigationOrigin origin);
  // Who asked for the newest navigation let go for a frame only to `requested` or, after a
  // redirect, to `responded`; it is then forgotten. None when no such navigation is remembered.
  std::optional<shell::NavigationOrigin> take_frame_only(std::string_view requested,
                                                         std::string_view responded);

 private:
  std::vector<std::pair<std::string, Clock::time_point>> allowed_;          // with their deadlines
  std::deque<std::pair<std::string, shell::NavigationOrigin>> frame_only_;  // newest last
};

}  // namespace vornik
