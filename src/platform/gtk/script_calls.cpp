/*
 * Runs scripts in a page through WebKit's asynchronous calls. call_script moves the caller's
 * answer to the heap for the time of the call and takes it back in the completion callback,
 * whereas run_script asks for no result.
 */
#include "platform/gtk/script_calls.hpp"

#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

void call_script(WebKitWebView* view, std::string_view body, GVariant* arguments, const char* world,
                 GCancellable* cancellable, ScriptAnswer answer) {
  // A string_view need not end in a null character, so the text is copied and passed with its
  // length.
  std::string text(body);
  if (!answer) {
    webkit_web_view_call_async_javascript_function(view, text.c_str(),
                                                   static_cast<gssize>(text.size()), arguments,
                                                   world, nullptr, cancellable, nullptr, nullptr);
    return;
  }
  webkit_web_view_call_async_javascript_function(
      view, text.c_str(), static_cast<gssize>(text.size()), arguments, world, nullptr, cancellable,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes ownership first, so the answer is freed on each path out, the cancelled one
        // included.
        std::unique_ptr<ScriptAnswer> pending(static_cast<ScriptAnswer*>(data));
        GError* raw_error = nullptr;
        ObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &raw_error));
        ErrorPtr error(raw_error);
        // Whatever the answer captured may be gone after a cancel, so it is not called. After
        // other errors it runs with a null value.
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
          return;
        }
        (*pending)(WEBKIT_WEB_VIEW(source), value.get());
      },
      new ScriptAnswer(std::move(answer)));
}

void run_script(WebKitWebView* view, std::string_view script, const char* world) {
  std::string text(script);
  webkit_web_view_evaluate_javascript(view, text.c_str(), static_cast<gssize>(text.size()), world,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vornik::platform::gtk
