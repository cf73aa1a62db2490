/*
 * Checks which rule a permission request goes to and which permission queries the program answers
 * itself. permission_route maps a kind to its route, and permission_query_is_ours decides by the
 * query's name.
 */
#include "web_features/permission_kinds.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vornik {
namespace {

struct KindCase {
  const char* name;
  PermissionKind kind;
  PermissionRoute route;
};

void PrintTo(const KindCase& row, std::ostream* out) {
  *out << row.name;
}

class PermissionKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PermissionKinds, GoToTheirRuleOrAreRefused) {
  EXPECT_EQ(permission_route(GetParam().kind), GetParam().route);
}

// Three kinds have a rule of their own and the rest are refused. Other stands for a kind the
// program does not know, so an unknown request ends in a refusal too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PermissionKinds,
    ::testing::Values(
        KindCase{"notifications", PermissionKind::Notifications, PermissionRoute::Notification},
        KindCase{"clipboard_read", PermissionKind::ClipboardRead, PermissionRoute::Clipboard},
        KindCase{"capture", PermissionKind::Capture, PermissionRoute::Capture},
        KindCase{"geolocation", PermissionKind::Geolocation, PermissionRoute::Refused},
        KindCase{"pointer_lock", PermissionKind::PointerLock, PermissionRoute::Refused},
        KindCase{"device_info", PermissionKind::DeviceInfo, PermissionRoute::Refused},
        KindCase{"media_key_system", PermissionKind::MediaKeySystem, PermissionRoute::Refused},
        KindCase{"website_data", PermissionKind::WebsiteData, PermissionRoute::Refused},
        KindCase{"unknown", PermissionKind::Other, PermissionRoute::Refused}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PermissionQueries, OnlyTheNotificationsStateIsTheProgramsToAnswer) {
  EXPECT_TRUE(permission_query_is_ours("notifications"));
  // The name has to match exactly: a capital letter or a trailing space is enough to make it not
  // ours, and so is an empty name.
  for (const char* name : {"geolocation", "camera", "microphone", "clipboard-read", "push",
                           "Notifications", "notifications ", ""}) {
    EXPECT_FALSE(permission_query_is_ours(name)) << name;
  }
}

}  // namespace
}  // namespace vornik
