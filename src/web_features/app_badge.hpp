#pragma once

// The page's unread count (navigator.setAppBadge / clearAppBadge): who may set it and what the
// launcher shows for it.

#include <cstdint>
#include <optional>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "util/result.hpp"

namespace vornik {

// What the page asked for: a count (setAppBadge(n)), a mark without a number (setAppBadge()),
// or nothing (clearAppBadge()). The count is the page's number as it arrived, unconverted.
struct BadgeCall {
  enum class Kind { Count, Flag, Clear } kind = Kind::Clear;
  double contents = 0;
};

// What the launcher entry is told.
struct LauncherCount {
  std::int64_t count = 0;
  bool visible = false;

  bool operator==(const LauncherCount&) const = default;
};

// Why the page's promise is rejected: the page may not set the badge (a NotAllowedError), or
// the number is not a count (a TypeError, as the API's unsigned long long with EnforceRange
// has it).
enum class BadgeRefusal { NotAllowed, NotACount };

// Only a service page's top-level document may set the badge. A count is truncated towards
// zero; 0 hides the badge, as does a mark, which the launcher has no way to show.
Result<LauncherCount, BadgeRefusal> launcher_count_for(const url::Url& page,
                                                       const AppConfiguration& config,
                                                       const BadgeCall& call);

}  // namespace vornik
