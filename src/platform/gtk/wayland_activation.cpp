/*
 * Activates a Wayland surface with a token by speaking xdg-activation directly to the compositor
 * over GDK's connection. The first call for a display looks the protocol up in the registry with a
 * blocking round trip, and later calls reuse the result. Builds without GDK's Wayland backend get
 * a version that reports false.
 */
#include "platform/gtk/wayland_activation.hpp"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/wayland/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>

#include "xdg-activation-v1-client-protocol.h"
#endif

namespace vornik::platform::gtk {

#ifdef GDK_WINDOWING_WAYLAND
namespace {

// Runs once for each global the compositor announces; `data` is the address of the `manager`
// variable to fill.
void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t /*version*/) {
  if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
    *static_cast<xdg_activation_v1**>(data) = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
  }
}

// Does nothing, but has to exist: libwayland aborts on an event whose listener entry is null.
void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{on_global, on_global_remove};

// Bound once, on a queue of its own so that GDK's dispatching never sees our registry. The
// protocol object has no events; the queue only carries the one round trip.
xdg_activation_v1* activation_manager(wl_display* display) {
  static wl_display* bound_for = nullptr;
  static xdg_activation_v1* manager = nullptr;
  // A null manager is remembered too, so a compositor without the protocol costs one round trip,
  // not one per activation.
  if (bound_for == display) {
    return manager;
  }
  bound_for = display;
  manager = nullptr;
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  // The queue must be set on the wrapper before the registry is requested: the registry inherits
  // it, and the manager bound from the registry does as well. That is also why the queue is not
  // destroyed below.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, &manager);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapper);
  return manager;
}

}  // namespace

bool activate_wayland_surface(GdkSurface* surface, const std::string& token) {
  if (surface == nullptr || token.empty() || !GDK_IS_WAYLAND_SURFACE(surface)) {
    return false;
  }
  wl_display* display = gdk_wayland_display_get_wl_display(gdk_surface_get_display(surface));
  wl_surface* wayland_surface = gdk_wayland_surface_get_wl_surface(surface);
  xdg_activation_v1* manager = activation_manager(display);
  if (manager == nullptr || wayland_surface == nullptr) {
    return false;
  }
  xdg_activation_v1_activate(manager, token.c_str(), wayland_surface);
  // Requests are only buffered until flushed. True means the request was issued, not that the
  // compositor granted the activation.
  wl_display_flush(display);
  return true;
}

#else

bool activate_wayland_surface(GdkSurface*, const std::string&) {
  return false;
}

#endif

}  // namespace vornik::platform::gtk
