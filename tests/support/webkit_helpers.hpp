#pragma once

// Small helpers for tests that drive a real WebKitWebView.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vornik::testing {

// Runs the default main context until the predicate holds or the timeout passes.
bool run_until(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the main context for a while (to let things that should not happen have their chance).
void run_for(std::chrono::milliseconds duration);

// Waits for the view's current load to finish.
bool wait_for_load(WebKitWebView* view,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Evaluates a script in the page's world and gives its result as JSON text
// (JSON.stringify of the value), or nothing when it threw or timed out. A promise is awaited.
std::optional<std::string> evaluate_json(
    WebKitWebView* view, const std::string& script,
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace vornik::testing
