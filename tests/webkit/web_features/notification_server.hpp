#pragma once

// A notification server of the test's own on the test's private session bus: it takes the
// desktop notification service's name, records each Notify and CloseNotification, and on the
// test's word tells of a click or of the user closing one, as a desktop's would. It also
// records the launcher entry signals that docks listen for.

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vornik::testing {

struct NotifyCall {
  std::uint32_t id;  // the id the server gave back
  std::string app_name;
  std::uint32_t replaces_id;
  std::string app_icon;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::string image_path;     // the icon, as a hint
  std::string desktop_entry;  // who sent it, as a hint
};

struct LauncherUpdate {
  std::string app_uri;
  std::int64_t count = -1;  // -1: not given
  bool count_visible = false;
  bool visibility_given = false;
};

class NotificationServer {
 public:
  // Connects to the private bus and waits until it owns the name.
  NotificationServer();
  ~NotificationServer();
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  const std::vector<NotifyCall>& notified() const { return notified_; }
  const std::vector<std::uint32_t>& closed() const { return closed_; }
  const std::vector<LauncherUpdate>& launcher_updates() const { return updates_; }

  // A click on the notification's body, with the token the desktop hands for it first.
  void click(std::uint32_t id, const std::string& activation_token);
  // The user closes it by hand.
  void dismiss(std::uint32_t id);

 private:
  static void on_method(GDBusConnection* bus, const gchar* sender, const gchar* path,
                        const gchar* interface, const gchar* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self);
  void emit(const char* signal, GVariant* parameters);

  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  guint name_ = 0;
  guint launcher_ = 0;
  bool owned_ = false;
  std::string client_;  // who called Notify last
  std::uint32_t next_id_ = 1;
  std::vector<NotifyCall> notified_;
  std::vector<std::uint32_t> closed_;
  std::vector<LauncherUpdate> updates_;
};

}  // namespace vornik::testing
