/*
 * Decides whether a page may show notifications and converts the kept answers to and from text. A
 * decision first tests the page with is_service_page and only then looks up its host, so a kept
 * answer has no effect on a page that fails that test; notification_state translates the same
 * decision for the page. Parsing splits the text into lines and gives up the whole set at the
 * first line that breaks the format. The caller holds the answers and the text.
 */
#include "web_features/notification_permission.hpp"

#include <vector>

#include "web_features/permission_texts.hpp"
#include "web_features/service_page.hpp"

namespace vornik {
namespace {

// Compared whole when parsing, so a changed number makes files kept in the former format count as
// empty.
constexpr std::string_view kHeader = "vornik-notification-answers 1";
constexpr std::string_view kAllowed = "allowed";
constexpr std::string_view kDenied = "denied";
// More hosts than any build has: a longer file was not written by this program.
constexpr std::size_t kMaxLines = 64;
// The longest a DNS name can be in text form.
constexpr std::size_t kMaxHost = 253;

bool is_host_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool is_bare_host(std::string_view host) {
  if (host.empty() || host.size() > kMaxHost || host.front() == '.' || host.back() == '.') {
    return false;
  }
  for (char c : host) {
    if (!is_host_character(c)) {
      return false;
    }
  }
  return true;
}

// The views point into the text, which must outlive them. Empty text gives no lines.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      // The program always ends its last line: a file cut short is not one of its own.
      lines.clear();
      // One empty line can never equal the header, so the parser rejects the text.
      lines.emplace_back();
      return lines;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

PermissionVerdict decide_notification_request(const url::Url& page, const AppConfiguration& config,
                                              const NotificationAnswers& answers) {
  if (!is_service_page(page, config)) {
    return PermissionVerdict::Deny;
  }
  auto it = answers.find(page.host());
  if (it == answers.end()) {
    return PermissionVerdict::Ask;
  }
  return it->second == NotificationAnswer::Allowed ? PermissionVerdict::Allow
                                                   : PermissionVerdict::Deny;
}

NotificationState notification_state(const url::Url& page, const AppConfiguration& config,
                                     const NotificationAnswers& answers) {
  switch (decide_notification_request(page, config, answers)) {
    case PermissionVerdict::Allow:
      return NotificationState::Granted;
    case PermissionVerdict::Ask:
      return NotificationState::Prompt;
    case PermissionVerdict::Deny:
      break;
  }
  return NotificationState::Denied;
}

std::string notification_request_text(std::string_view host) {
  return std::string(host) + permission_texts::kShowNotifications;
}

std::string notification_menu_host(const std::optional<url::Url>& page,
                                   const AppConfiguration& config) {
  if (page && is_service_page(*page, config)) {
    return std::string(page->host());
  }
  return config.primary_service_host();
}

NotificationAnswers parse_notification_answers(std::string_view text) {
  std::vector<std::string_view> lines = lines_of(text);
  // One more for the header: 65 lines pass, 66 do not.
  if (lines.empty() || lines.front() != kHeader || lines.size() > kMaxLines + 1) {
    return {};
  }
  NotificationAnswers answers;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      return {};
    }
    std::string_view host = line.substr(0, space);
    // Everything after the first blank, so a second blank or a trailing carriage return matches
    // neither word.
    std::string_view word = line.substr(space + 1);
    if (!is_bare_host(host) || answers.count(host) != 0) {
      return {};
    }
    if (word == kAllowed) {
      answers.emplace(std::string(host), NotificationAnswer::Allowed);
    } else if (word == kDenied) {
      answers.emplace(std::string(host), NotificationAnswer::Denied);
    } else {
      return {};
    }
  }
  return answers;
}

std::string format_notification_answers(const NotificationAnswers& answers) {
  std::string text(kHeader);
  text += '\n';
  // The map's order makes equal answers give equal text. Hosts are written as they stand, and the
  // result reads back only if each passes is_bare_host and there are at most 64.
  for (const auto& [host, answer] : answers) {
    text += host;
    text += ' ';
    text += answer == NotificationAnswer::Allowed ? kAllowed : kDenied;
    text += '\n';
  }
  return text;
}

}  // namespace vornik
