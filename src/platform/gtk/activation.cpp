#include "platform/gtk/activation.hpp"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/wayland/gdkwayland.h>
#endif

#include <optional>
#include <string_view>
#include <utility>

#include "platform/gtk/wayland_activation.hpp"
#include "window/activation_tokens.hpp"

namespace vornik::platform::gtk {
namespace {

// GApplication's platform data is only reachable through its class's virtual functions, so the
// application is a small subclass that overrides three of them and nothing else.
struct ActivatingApplication {
  GtkApplication parent;
  ActivationTokens* tokens;
};

struct ActivatingApplicationClass {
  GtkApplicationClass parent_class;
};

GApplicationClass* parent_class_of_application = nullptr;

// The keys that starts and launchers use for the token in a request's platform data.
constexpr const char* kActivationTokenKey = "activation-token";
constexpr const char* kStartupIdKey = "desktop-startup-id";

ActivationTokens* tokens_of(GApplication* application) {
  return reinterpret_cast<ActivatingApplication*>(application)->tokens;
}

GApplicationClass* parent_class() {
  return parent_class_of_application;
}

void add_platform_data(GApplication* application, GVariantBuilder* builder) {
  // Ahead of what GTK adds, so that a reader that takes the first entry takes ours.
  // A string in the platform data must be UTF-8.
  std::optional<std::string> own = token_to_send(tokens_of(application)->own);
  if (own && g_utf8_validate(own->c_str(), -1, nullptr)) {
    g_variant_builder_add(builder, "{sv}", kActivationTokenKey, g_variant_new_string(own->c_str()));
    g_variant_builder_add(builder, "{sv}", kStartupIdKey, g_variant_new_string(own->c_str()));
  }
  parent_class()->add_platform_data(application, builder);
}

void hold(ActivationTokens* tokens, RequestTokens request) {
  tokens->pending = std::move(request.pending);
  tokens->from_another_start = request.from_another_start;
}

std::optional<std::string_view> platform_value(GVariant* platform_data, const char* key) {
  const char* value = nullptr;
  if (!g_variant_lookup(platform_data, key, "&s", &value)) {
    return std::nullopt;
  }
  return std::string_view(value);
}

void before_emit(GApplication* application, GVariant* platform_data) {
  hold(tokens_of(application), tokens_while_handling(request_activation_token(
                                   platform_value(platform_data, kActivationTokenKey),
                                   platform_value(platform_data, kStartupIdKey))));
  parent_class()->before_emit(application, platform_data);
}

void after_emit(GApplication* application, GVariant* platform_data) {
  hold(tokens_of(application), tokens_after_handling());
  parent_class()->after_emit(application, platform_data);
}

bool on_wayland(GtkWindow* window) {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
#else
  (void)window;
  return false;
#endif
}

// A surface the compositor has not mapped yet cannot be activated; its first frame maps it.
struct FirstFrameActivation {
  GdkSurface* surface;
  std::string token;
  gulong handler = 0;
};

void on_after_paint(GdkFrameClock* clock, gpointer data) {
  auto* pending = static_cast<FirstFrameActivation*>(data);
  activate_wayland_surface(pending->surface, pending->token);
  g_signal_handler_disconnect(clock, pending->handler);
}

void activate_after_first_frame(GtkWindow* window, std::string token) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  GdkFrameClock* clock = surface != nullptr ? gdk_surface_get_frame_clock(surface) : nullptr;
  if (clock == nullptr) {
    return;
  }
  // The clock belongs to the surface, so the surface outlives the handler.
  auto* pending = new FirstFrameActivation{surface, std::move(token)};
  pending->handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(on_after_paint), pending,
      +[](gpointer data, GClosure*) { delete static_cast<FirstFrameActivation*>(data); },
      G_CONNECT_DEFAULT);
}

void init_class(gpointer klass, gpointer /*data*/) {
  parent_class_of_application = G_APPLICATION_CLASS(g_type_class_peek_parent(klass));
  GApplicationClass* application_class = G_APPLICATION_CLASS(klass);
  application_class->add_platform_data = add_platform_data;
  application_class->before_emit = before_emit;
  application_class->after_emit = after_emit;
}

GType activating_application_type() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_APPLICATION, "VornikActivatingApplication", sizeof(ActivatingApplicationClass),
      init_class, sizeof(ActivatingApplication), nullptr, G_TYPE_FLAG_NONE);
  return type;
}

}  // namespace

GtkApplication* new_activating_application(const char* id, GApplicationFlags flags,
                                           ActivationTokens* tokens) {
  auto* application = static_cast<ActivatingApplication*>(
      g_object_new(activating_application_type(), "application-id", id, "flags", flags, nullptr));
  application->tokens = tokens;
  return GTK_APPLICATION(application);
}

void present_with_token(GtkWindow* window, std::string& token) {
  std::string used = take_token(token);
  bool wayland = on_wayland(window);
  if (!used.empty() && !wayland) {
    // On X11 the id carries the time of the user's action, by which the window manager decides.
    gtk_window_set_startup_id(window, used.c_str());
  }
  bool mapped = gtk_widget_get_mapped(GTK_WIDGET(window));
  gtk_window_present(window);
  if (used.empty() || !wayland) {
    return;
  }
  if (mapped) {
    activate_wayland_surface(gtk_native_get_surface(GTK_NATIVE(window)), used);
  } else {
    activate_after_first_frame(window, std::move(used));
  }
}

}  // namespace vornik::platform::gtk
