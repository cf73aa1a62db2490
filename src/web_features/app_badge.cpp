/*
 * Turns a page's badge call into the launcher's number and visibility, or into a refusal, with the
 * page checked first so that a page without the right gets NotAllowed whatever its number is.
 */
#include "web_features/app_badge.hpp"

#include <cmath>

#include "web_features/service_page.hpp"

namespace vornik {
namespace {

// The largest integer a JavaScript number holds exactly, the bound of EnforceRange.
constexpr double kMaxSafeInteger = 9007199254740991.0;

}  // namespace

Result<LauncherCount, BadgeRefusal> launcher_count_for(const url::Url& page,
                                                       const AppConfiguration& config,
                                                       const BadgeCall& call) {
  if (!is_service_page(page, config)) {
    return fail(BadgeRefusal::NotAllowed);
  }
  switch (call.kind) {
    case BadgeCall::Kind::Clear:
    case BadgeCall::Kind::Flag:
      return LauncherCount{0, false};
    case BadgeCall::Kind::Count:
      break;
  }
  // NaN has to stop here, as it would pass both comparisons below and its cast to an integer is
  // undefined.
  if (!std::isfinite(call.contents)) {
    return fail(BadgeRefusal::NotACount);
  }
  // Truncating before the range check lets -0.5 through as 0, which hides the badge.
  double whole = std::trunc(call.contents);
  if (whole < 0 || whole > kMaxSafeInteger) {
    return fail(BadgeRefusal::NotACount);
  }
  auto count = static_cast<std::int64_t>(whole);
  return LauncherCount{count, count > 0};
}

}  // namespace vornik
