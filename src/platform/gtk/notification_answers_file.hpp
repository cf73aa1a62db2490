#pragma once

// The user's notification answers, kept between runs in a small file of the program's own
// under its data folder, in the core's format.

#include <string>

#include "platform/gtk/kept_file.hpp"
#include "web_features/notification_permission.hpp"

namespace vornik::platform::gtk {

// <data folder>/<application id>/notification-answers
GKeptFile notification_answers_file(const std::string& identifier);

// A missing, unreadable or damaged file gives no answers: everything is asked again.
NotificationAnswers read_notification_answers(shell::KeptFile& file);

// False when it could not be written; the answers then hold until quitting.
bool write_notification_answers(shell::KeptFile& file, const NotificationAnswers& answers);

}  // namespace vornik::platform::gtk
