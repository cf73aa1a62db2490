/*
 * Moves notification answers between the core's text format and a kept file. Reading and writing
 * take any shell::KeptFile, so they are not tied to the one built here from the user's data
 * folder.
 */
#include "platform/gtk/notification_answers_file.hpp"

#include <glib.h>

namespace vornik::platform::gtk {

GKeptFile notification_answers_file(const std::string& identifier) {
  return GKeptFile(kept_file_path(g_get_user_data_dir(), identifier, "notification-answers"));
}

NotificationAnswers read_notification_answers(shell::KeptFile& file) {
  std::optional<std::string> text = file.read();
  return text ? parse_notification_answers(*text) : NotificationAnswers{};
}

bool write_notification_answers(shell::KeptFile& file, const NotificationAnswers& answers) {
  return file.write(format_notification_answers(answers));
}

}  // namespace vornik::platform::gtk
