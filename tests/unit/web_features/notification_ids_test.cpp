/*
 * Checks how the identifier of a desktop notification is formed from a host, a tag and a number: a
 * tag, where there is one, replaces the number, so a repeated tag reaches the same notification.
 */
#include <gtest/gtest.h>

#include <string>

#include "web_features/notification_ids.hpp"

namespace {

using vornik::desktop_notification_id;

TEST(NotificationIds, ATagFromTheSameHostNamesTheSameNotification) {
  EXPECT_EQ(desktop_notification_id("app.vornik.io", "inbox", 1),
            desktop_notification_id("app.vornik.io", "inbox", 2));
}

TEST(NotificationIds, KeepApartWhatThePageDidNotTieTogether) {
  struct Row {
    const char* name;
    const char* host_a;
    const char* tag_a;
    unsigned id_a;
    const char* host_b;
    const char* tag_b;
    unsigned id_b;
  };
  // The host is part of the identifier, so equal tags of two hosts stay apart. In the last row tag
  // "7" meets an untagged notification numbered 7, which would collide if tag and number were
  // written in the same form.
  const Row rows[] = {
      {"no tag: each its own", "app.vornik.io", "", 1, "app.vornik.io", "", 2},
      {"same tag, other host", "app.vornik.io", "inbox", 1, "vornik.io", "inbox", 1},
      {"other tag, same host", "app.vornik.io", "inbox", 1, "app.vornik.io", "calendar", 1},
      {"a tag against none", "app.vornik.io", "inbox", 1, "app.vornik.io", "", 1},
      {"a tag that looks like a number", "app.vornik.io", "7", 1, "app.vornik.io", "", 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NE(desktop_notification_id(row.host_a, row.tag_a, row.id_a),
              desktop_notification_id(row.host_b, row.tag_b, row.id_b));
  }
}

}  // namespace
