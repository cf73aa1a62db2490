#pragma once

// The page's unread count (navigator.setAppBadge / clearAppBadge): who may set it and what the
// launcher shows for it.

#include <cstdint>
#include <optional>
#include <string_view>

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

// A call as launcher_badge_relay.js posts it: JSON text of an object whose kBadgeKindKey is
// kBadgeCount, kBadgeFlag or anything else (a clear), and whose kBadgeContentsKey is the page's
// number. A count without a finite number (null, a string, missing) has NaN, which
// launcher_count_for refuses. Text that is not such an object, or is longer than any call the
// relay makes, clears, as a call of no kind the badge knows does.
BadgeCall parse_badge_call(std::string_view message);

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
