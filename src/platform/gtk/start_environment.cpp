#include "platform/gtk/start_environment.hpp"

#include "platform/gtk/gobject_ptr.hpp"

#include <glob.h>
#include <gtk/gtk.h>
#include <malloc.h>

#include <string_view>

namespace vornik::platform::gtk {
namespace {

bool has_gpu_render_node() {
  glob_t found{};
  bool any = glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

bool user_chose_renderer() {
  if (g_getenv("GSK_RENDERER") != nullptr) {
    return true;
  }
  const char* debug = g_getenv("GDK_DEBUG");
  return debug != nullptr && std::string_view(debug).find("gl-") != std::string_view::npos;
}

void change(StartEnvironment& environment, const char* name, const std::string& value) {
  const char* original = g_getenv(name);
  environment.changes.push_back(
      {name, original ? std::optional<std::string>(original) : std::nullopt});
  g_setenv(name, value.c_str(), TRUE);
}

// Without a GPU, GL runs on software rasterisers: GTK opening it for the display costs about
// 90 ms at start, and the engine's compositing with it costs shader compiles before the first
// frame and tens of MiB. Cairo draws the same window; the view draws without compositing (its
// settings say so), so the engine's buffer sharing, which only compositing uses, is off too.
void choose_software_drawing(StartEnvironment& environment) {
  change(environment, "GSK_RENDERER", "cairo");
  const char* debug = g_getenv("GDK_DEBUG");
  change(environment, "GDK_DEBUG",
         debug != nullptr && *debug != '\0' ? std::string(debug) + ",gl-disable" : "gl-disable");
  if (g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER") == nullptr) {
    change(environment, "WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  }
}

// Drawing in software, GTK paints each frame into new images as large as the area that changed,
// and for the engine's view, one drawing GTK cannot see into, that area is the whole view: three
// images a frame, 4 MiB each at 1280x840. glibc maps blocks as large as the largest it has
// unmapped on their own, so every frame's images were mapped, faulted in and cleared by the
// kernel and unmapped again, some 3000 pages a frame. With both limits above a frame's images the
// heap keeps them for the next frame; the release after the first load still trims the start's.
void keep_frame_images_in_heap() {
  constexpr int kLargest = 32 * 1024 * 1024;  // the most glibc lets the heap serve
  mallopt(M_MMAP_THRESHOLD, kLargest);
  mallopt(M_TRIM_THRESHOLD, kLargest);
}

std::string nonempty_variable(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? value : "";
}

// Wayland's token is used once, by this process; a program it launches must not inherit it.
// X11's startup id is GTK's to read and clear.
std::string take_activation_token(bool may_change) {
  std::string token = nonempty_variable("XDG_ACTIVATION_TOKEN");
  if (!token.empty() && may_change) {
    g_unsetenv("XDG_ACTIVATION_TOKEN");
  }
  return token.empty() ? nonempty_variable("DESKTOP_STARTUP_ID") : token;
}

StartEnvironment settle(bool may_change) {
  StartEnvironment environment;
  environment.activation_token = take_activation_token(may_change);
  environment.software_rendering = !user_chose_renderer() && !has_gpu_render_node();
  if (environment.software_rendering && may_change) {
    choose_software_drawing(environment);
    keep_frame_images_in_heap();
  }
  // The process-wide connection made here is the one the application uses later.
  if (ObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)}) {
    environment.session_bus = true;
  } else if (may_change) {
    // The engine hands the bus named here to its sandboxed web processes and aborts the whole
    // program when that bus's socket does not exist. An empty address names no bus, and GLib
    // starts none for it. A failed connection leaves no thread behind.
    change(environment, "DBUS_SESSION_BUS_ADDRESS", "");
  }
  return environment;
}

}  // namespace

const StartEnvironment& prepare_start_environment() {
  static const StartEnvironment environment = settle(!gtk_is_initialized());
  return environment;
}

void give_back_user_environment(GAppLaunchContext* launch, const StartEnvironment& environment) {
  for (const auto& changed : environment.changes) {
    if (changed.original) {
      g_app_launch_context_setenv(launch, changed.name.c_str(), changed.original->c_str());
    } else {
      g_app_launch_context_unsetenv(launch, changed.name.c_str());
    }
  }
}

}  // namespace vornik::platform::gtk
