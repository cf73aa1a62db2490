/*
 * Turns WebKit's asynchronous calls into blocking ones for tests: each helper starts or watches an
 * operation, then runs the main context until a callback has set a flag or the time is up. Scripts
 * go in as source text and results come back as JSON text, so a test can compare plain strings.
 */
#include "support/webkit_helpers.hpp"

namespace vornik::testing {

bool wait_for_load(WebKitWebView* view, std::chrono::milliseconds timeout) {
  bool finished = false;
  // Only a finish that comes after this point counts, so call it right after starting a load,
  // before the main context runs again.
  gulong id = g_signal_connect(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event == WEBKIT_LOAD_FINISHED) {
          *static_cast<bool*>(data) = true;
        }
      }),
      &finished);
  bool ok = run_until([&] { return finished; }, timeout);
  // The handler points at a local variable, so it has to go before returning, after a timeout too.
  g_signal_handler_disconnect(view, id);
  return ok;
}

namespace {
struct Evaluation {
  bool done = false;
  std::optional<std::string> json;
};
}  // namespace

std::optional<std::string> evaluate_json(WebKitWebView* view, const std::string& script,
                                         std::chrono::milliseconds timeout) {
  return evaluate_json_in_world(view, nullptr, script, timeout);
}

std::optional<std::string> evaluate_json_in_world(WebKitWebView* view, const char* world,
                                                  const std::string& script,
                                                  std::chrono::milliseconds timeout) {
  // callAsyncJavaScript awaits a returned promise; the body must return a value.
  std::string body = "return JSON.stringify(await (async () => { " + script + " })());";
  // On the heap because the callback may still come after a timeout, when this function's frame is
  // gone.
  auto* evaluation = new Evaluation;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, world, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<Evaluation*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) {
          if (jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            state->json = text;
            g_free(text);
          } else {
            // JSON.stringify gives no string for undefined, so a script without a return value
            // yields this word, which is not JSON.
            state->json = "undefined";
          }
          g_object_unref(value);
        } else {
          g_error_free(error);
        }
        // Set after an error too, so a script that throws ends the wait at once with an empty
        // result.
        state->done = true;
      },
      evaluation);
  bool finished = run_until([&] { return evaluation->done; }, timeout);
  if (!finished) {
    // The callback still owns the state and will free nothing; leak it rather than race.
    return std::nullopt;
  }
  auto json = std::move(evaluation->json);
  delete evaluation;
  return json;
}

// The call is pasted in as an expression. A rejection with the string "no" gives
// {"ok":false,"value":"no"}; a call that resolves to undefined gives {"ok":true}, as JSON drops
// the key.
std::string settle(const std::string& call) {
  return "try { const value = await " + call +
         "; return {ok: true, value}; } catch (error) { return {ok: false, value: String(error)}; "
         "}";
}

std::string json_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace vornik::testing
