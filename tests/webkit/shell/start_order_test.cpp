// What the first page's request goes before: the spelling dictionaries are loaded only after the
// start, once the event loop is idle, and at the latest when the first page commits (or its load
// ends without a page), before the page can take typing.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "lib/run_app.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/gtk_web_window.hpp"
#include "shell/platform.hpp"
#include "support/main_context.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

struct StartedShell {
  std::unique_ptr<AppContext> context;
  std::unique_ptr<shell::Assembly> assembly;
  std::unique_ptr<platform::gtk::GtkShell> shell;

  WebKitWebView* view() {
    auto* window = static_cast<platform::gtk::GtkWebWindow*>(shell->window("main"));
    return window != nullptr ? window->web_view() : nullptr;
  }
};

// Started as the program starts, with no waiting for the page.
StartedShell start_shell() {
  StartedShell started;
  auto built = build_app_context(AppConfiguration::compiled_in());
  EXPECT_TRUE(built);
  if (!built) {
    return started;
  }
  started.context = std::make_unique<AppContext>(std::move(built).value());
  started.assembly = shell::make_platform_assembly();
  assemble_app(*started.assembly);
  auto shell = started.assembly->build(*started.context);
  EXPECT_TRUE(shell);
  if (!shell) {
    return started;
  }
  started.shell.reset(static_cast<platform::gtk::GtkShell*>(shell.value().release()));
  auto begun = started.shell->start();
  EXPECT_TRUE(begun) << (begun ? "" : begun.error());
  return started;
}

void expect_spelling_set(WebKitWebContext* context) {
  EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(context));
  const gchar* const* languages = webkit_web_context_get_spell_checking_languages(context);
  ASSERT_NE(languages, nullptr);
  EXPECT_NE(languages[0], nullptr);
}

TEST(StartOrder, SpellingDictionariesAreLoadedAfterTheStartAndBeforeTheFirstPageEnds) {
  StartedShell started = start_shell();
  WebKitWebView* view = started.view();
  ASSERT_NE(view, nullptr);
  WebKitWebContext* context = webkit_web_view_get_context(view);
  EXPECT_EQ(webkit_web_context_get_spell_checking_languages(context), nullptr);
  EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(context));

  // The start URL cannot load here: its load fails, and the program's own page follows it.
  ASSERT_TRUE(testing::wait_for_load(view, std::chrono::seconds(20)));
  expect_spelling_set(context);
}

TEST(StartOrder, SpellingDictionariesAreLoadedByTheFirstPageWhenTheLoopIsNeverIdle) {
  StartedShell started = start_shell();
  WebKitWebView* view = started.view();
  ASSERT_NE(view, nullptr);
  // Always ready, below what the engine and GTK run at: nothing of a lower priority runs while it
  // is there.
  guint busy = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr,
      nullptr);
  bool loaded = testing::wait_for_load(view, std::chrono::seconds(20));
  WebKitWebContext* context = webkit_web_view_get_context(view);
  // Read before the busy source goes, so that only the first page can have set them.
  bool enabled = webkit_web_context_get_spell_checking_enabled(context);
  g_source_remove(busy);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(enabled);
  expect_spelling_set(context);
}

}  // namespace
}  // namespace vornik
