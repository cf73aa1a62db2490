// A web process extension for the benchmarks only: gives the page's world of every document a
// clock finer than the engine's performance.now() (whole milliseconds), and notes when the
// document's window object was set up. Both read CLOCK_MONOTONIC in milliseconds, the clock the
// benchmark's service notes requests by, so a document's times line up with the service's.
//
//   benchClock()   now
//   benchCleared   when the engine set up the page's world of this document, before any
//                  script of it ran
//
// Loaded by vornik_script_worlds (--extensions), and into the program by the start timeline's
// marker library when VORNIK_TIMELINE_EXTENSIONS names this module's folder.

#include <time.h>
#include <webkit/webkit-web-process-extension.h>

namespace {

double now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double clock_called(gpointer) {
  return now_ms();
}

void window_object_cleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  double cleared = now_ms();
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* clock = jsc_value_new_function(context, "benchClock", G_CALLBACK(clock_called), nullptr,
                                           nullptr, G_TYPE_DOUBLE, 0);
  jsc_context_set_value(context, "benchClock", clock);
  g_object_unref(clock);
  JSCValue* at = jsc_value_new_number(context, cleared);
  jsc_context_set_value(context, "benchCleared", at);
  g_object_unref(at);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(
    WebKitWebProcessExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(window_object_cleared), nullptr);
}
