#pragma once

// A private X server and session bus for tests, so that no test sees the developer's desktop
// and parallel tests do not see each other. Both set environment variables: start them while
// the process has one thread, before GTK or GIO starts.

#include <string>

namespace vornik::testing {

// Starts Xvfb and sets DISPLAY (GDK_BACKEND=x11, WAYLAND_DISPLAY unset). Aborts on failure.
void start_private_display();
// Starts a dbus-daemon and sets DBUS_SESSION_BUS_ADDRESS. Aborts on failure.
void start_private_session_bus();
// The address of the bus started above, or empty.
const std::string& private_bus_address();

}  // namespace vornik::testing
