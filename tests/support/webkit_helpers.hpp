#pragma once

// Small helpers for tests that drive a real WebKitWebView.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "support/main_context.hpp"

namespace vornik::testing {

// Waits for the view's current load to finish.
bool wait_for_load(WebKitWebView* view,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Evaluates a script in the page's world and gives its result as JSON text
// (JSON.stringify of the value), or nothing when it threw or timed out. A promise is awaited.
std::optional<std::string> evaluate_json(
    WebKitWebView* view, const std::string& script,
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The same in the named script world (the page's own when `world` is null).
std::optional<std::string> evaluate_json_in_world(
    WebKitWebView* view, const char* world, const std::string& script,
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A script for evaluate_json that settles a bridge call: {ok: true, value} when it resolved,
// {ok: false, value} with the rejection as text when it was refused.
std::string settle(const std::string& call);

// A text as the JSON string evaluate_json gives for it (quotes and backslashes escaped; for
// texts without control characters).
std::string json_quoted(std::string_view text);

}  // namespace vornik::testing
