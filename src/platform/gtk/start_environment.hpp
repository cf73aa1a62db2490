#pragma once

// What the process settles about its surroundings before GTK starts: whether it draws in
// software and whether a session bus answers. GTK and the engine read some of this from the
// environment only, so it may be set here, before GTK, GLib or the engine start threads of
// their own (the one thread already running is the JavaScript heap's scavenger, which the
// engine's library starts as it loads and which never reads the environment); programs the
// shell launches get the user's values back.

#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

namespace vornik::platform::gtk {

struct EnvironmentChange {
  std::string name;
  std::optional<std::string> original;
};

struct StartEnvironment {
  // No GPU render node, and the user chose no renderer of their own.
  bool software_rendering = false;
  bool session_bus = false;
  // The activation token this start was handed (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID).
  std::string activation_token;
  std::vector<EnvironmentChange> changes;
};

// Settled once per process, on the first call. Before GTK has started it may change the
// environment; later it only looks.
const StartEnvironment& prepare_start_environment();

// Undoes the changes above for a program started through `launch`.
void give_back_user_environment(GAppLaunchContext* launch, const StartEnvironment& environment);

}  // namespace vornik::platform::gtk
