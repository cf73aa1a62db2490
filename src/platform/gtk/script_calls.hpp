#pragma once

// The one way the shell runs a script of the program's own in a page and hears its answer.

#include <webkit/webkit.h>

#include <functional>
#include <string_view>

namespace vornik::platform::gtk {

// The value the script gave, or null when it threw, gave nothing or could not run.
using ScriptAnswer = std::function<void(WebKitWebView* view, JSCValue* value)>;

// Runs `body` as the body of an async function in `world` (null: the page's own world), with
// `arguments` (a GVariant dictionary, floating or null) as its parameters. `answer`, when given,
// runs once with the result, unless `cancellable` was cancelled first (the view or its owner
// went), in which case it never runs.
void call_script(WebKitWebView* view, std::string_view body, GVariant* arguments, const char* world,
                 GCancellable* cancellable, ScriptAnswer answer = {});

// Runs `script` in `world` (null: the page's own world) and drops its result.
void run_script(WebKitWebView* view, std::string_view script, const char* world);

}  // namespace vornik::platform::gtk
