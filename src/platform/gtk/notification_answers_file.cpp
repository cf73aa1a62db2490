#include "platform/gtk/notification_answers_file.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {
namespace {

// Far more than the file ever holds: a larger one is not read at all.
constexpr goffset kMaxSize = 64 * 1024;

}  // namespace

std::string notification_answers_path(const std::string& identifier) {
  CharPtr path(
      g_build_filename(g_get_user_data_dir(), identifier.c_str(), "notification-answers", nullptr));
  return path.get();
}

NotificationAnswers read_notification_answers(const std::string& path) {
  GStatBuf info;
  if (g_stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxSize) {
    return {};
  }
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
    return {};
  }
  CharPtr owned(contents);
  return parse_notification_answers(std::string_view(contents, length));
}

bool write_notification_answers(const std::string& path, const NotificationAnswers& answers) {
  CharPtr folder(g_path_get_dirname(path.c_str()));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    return false;
  }
  std::string text = format_notification_answers(answers);
  // Writes a temporary file in the same folder and renames it over the old one.
  return g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr) != FALSE;
}

}  // namespace vornik::platform::gtk
