#pragma once

// The user's notification answers, kept between runs in a small file of the program's own
// under its data folder.

#include <string>

#include "web_features/notification_permission.hpp"

namespace vornik::platform::gtk {

// <data folder>/<application id>/notification-answers
std::string notification_answers_path(const std::string& identifier);

// A missing, unreadable or damaged file gives no answers: everything is asked again.
NotificationAnswers read_notification_answers(const std::string& path);

// Written whole to a file beside it and moved over it, so that a crash leaves the old answers
// or the new ones. False when it could not be written; the answers then hold until quitting.
bool write_notification_answers(const std::string& path, const NotificationAnswers& answers);

}  // namespace vornik::platform::gtk
