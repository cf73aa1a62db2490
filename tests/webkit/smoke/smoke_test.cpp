/*
 * Tries the test helpers on a bare window and web view: HTML loaded under a given address finishes
 * loading, and a script then reads that address back.
 */
#include <gtest/gtest.h>

#include "support/webkit_helpers.hpp"

namespace {

TEST(WebKitHarness, LoadsHtmlAtServiceUrlAndEvaluates) {
  GtkWidget* window = gtk_window_new();
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_present(GTK_WINDOW(window));
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>hi</p>", "https://example.test/page");
  ASSERT_TRUE(vornik::testing::wait_for_load(WEBKIT_WEB_VIEW(view)));
  auto href = vornik::testing::evaluate_json(WEBKIT_WEB_VIEW(view), "return location.href;");
  ASSERT_TRUE(href.has_value());
  // The result is JSON, so the string keeps its quotes.
  EXPECT_EQ(*href, "\"https://example.test/page\"");
  gtk_window_destroy(GTK_WINDOW(window));
}

}  // namespace
