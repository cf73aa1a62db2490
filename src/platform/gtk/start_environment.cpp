/*
 * Gathers facts about the GPU and the environment, has the core choose from them, applies the
 * choices and then tries the session bus. The outcome is kept for the whole process, with the
 * user's own values beside it, so that launched programs can be given them back. The environment
 * is written before the bus is tried, because changing it while another thread reads it is
 * undefined.
 */
#include "platform/gtk/start_environment.hpp"

#include "platform/gtk/gobject_ptr.hpp"
#include "window/start_environment_choices.hpp"

#include <glob.h>
#include <gtk/gtk.h>
#include <malloc.h>

namespace vornik::platform::gtk {
namespace {

bool has_gpu_render_node() {
  glob_t found{};
  bool any = glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
  // Works after a failed match too, since `found` started out zeroed.
  globfree(&found);
  return any;
}

std::optional<std::string> variable(const char* name) {
  // The value is copied because a later g_setenv may invalidate the pointer. An unset variable
  // gives nothing, while one set to empty gives an empty string.
  const char* value = g_getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

StartFacts read_facts() {
  StartFacts facts;
  facts.gpu_render_node = has_gpu_render_node();
  facts.gsk_renderer = variable("GSK_RENDERER");
  facts.gdk_debug = variable("GDK_DEBUG");
  facts.webkit_disable_dmabuf_renderer = variable("WEBKIT_DISABLE_DMABUF_RENDERER");
  facts.xdg_activation_token = variable("XDG_ACTIVATION_TOKEN");
  facts.desktop_startup_id = variable("DESKTOP_STARTUP_ID");
  return facts;
}

void apply_changes(StartEnvironment& environment, const std::vector<VariableChange>& changes) {
  for (const VariableChange& change : changes) {
    if (change.given_back) {
      // Has to come before the write below, which would replace the user's value. Nothing is
      // recorded as the original when the variable was unset.
      environment.changes.push_back({change.name, variable(change.name.c_str())});
    }
    if (change.value) {
      g_setenv(change.name.c_str(), change.value->c_str(), TRUE);
    } else {
      g_unsetenv(change.name.c_str());
    }
  }
}

StartEnvironment settle(bool may_change) {
  StartChoices choices = choose_start_environment(read_facts());
  StartEnvironment environment;
  environment.activation_token = std::move(choices.activation_token);
  environment.software_rendering = choices.software_rendering;
  if (may_change) {
    apply_changes(environment, choices.changes);
    if (choices.heap_limits) {
      // Setting either threshold also stops glibc from adjusting the mmap threshold by itself as
      // blocks are freed.
      mallopt(M_MMAP_THRESHOLD, static_cast<int>(choices.heap_limits->mmap_threshold));
      mallopt(M_TRIM_THRESHOLD, static_cast<int>(choices.heap_limits->trim_threshold));
    }
  }
  // After the changes above: a connection that is made starts GDBus's thread. The process-wide
  // connection made here is the one the application uses later.
  if (ObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)}) {
    environment.session_bus = true;
  } else if (may_change) {
    // A failed connection leaves no thread behind.
    apply_changes(environment, changes_without_session_bus());
  }
  return environment;
}

}  // namespace

const StartEnvironment& prepare_start_environment() {
  // The first call decides for good: if GTK was already initialized then, no later call changes
  // the environment either.
  static const StartEnvironment environment = settle(!gtk_is_initialized());
  return environment;
}

void give_back_user_environment(GAppLaunchContext* launch, const StartEnvironment& environment) {
  for (const auto& changed : environment.changes) {
    if (changed.original) {
      g_app_launch_context_setenv(launch, changed.name.c_str(), changed.original->c_str());
    } else {
      // The user had this variable unset, so the launched program must not see it at all, not even
      // empty.
      g_app_launch_context_unsetenv(launch, changed.name.c_str());
    }
  }
}

}  // namespace vornik::platform::gtk
