#include "web_features/app_badge.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "names/shared_names.hpp"
#include "web_features/service_page.hpp"

namespace vornik {
namespace {

// The largest integer a JavaScript number holds exactly, the bound of EnforceRange.
constexpr double kMaxSafeInteger = 9007199254740991.0;

// The relay's longest call is a short kind and a number's shortest text; a page's own kind can
// be long, and it clears the badge whatever its length.
constexpr std::size_t kLongestCall = 1024;

}  // namespace

BadgeCall parse_badge_call(std::string_view message) {
  BadgeCall call;
  if (message.size() > kLongestCall) {
    return call;
  }
  auto value = nlohmann::json::parse(message, nullptr, false);
  if (!value.is_object()) {
    return call;
  }
  auto kind = value.find(kBadgeKindKey);
  if (kind == value.end() || !kind->is_string()) {
    return call;
  }
  const auto& name = kind->get_ref<const std::string&>();
  if (name == kBadgeCount) {
    call.kind = BadgeCall::Kind::Count;
    auto contents = value.find(kBadgeContentsKey);
    // Anything but a number is not a count; NaN says so to the check.
    call.contents = contents != value.end() && contents->is_number()
                        ? contents->get<double>()
                        : std::numeric_limits<double>::quiet_NaN();
  } else if (name == kBadgeFlag) {
    call.kind = BadgeCall::Kind::Flag;
  }
  return call;
}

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
