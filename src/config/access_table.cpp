/*
 * Decides whether a page may call a command, from the caller's labels and the origin of its URL.
 * build gives each command its list of grants; check_call parses and classifies the URL, then asks
 * find_grants, where one matching denial outweighs any allowed grant. A URL that does not parse
 * and a call that no grant covers get the same refusal text.
 */
#include "config/access_table.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "config/access_texts.hpp"
#include "config/command_names.hpp"
#include "config/label_glob.hpp"
#include "config/main_window.hpp"

namespace vornik {
namespace {

// The one window that may call commands.
constexpr std::string_view kGrantedWindowLabel = kMainWindowLabel;

bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return label_glob_matches(pattern, label);
  });
}

bool grant_matches(const AccessGrant& grant, std::string_view window_label,
                   std::string_view webview_label, const CallerOrigin& origin) {
  // Either label is enough. An empty pattern list matches nothing, so the grants from build, which
  // list no webview labels, depend on the window label alone.
  if (!any_label_matches(grant.window_labels, window_label) &&
      !any_label_matches(grant.webview_labels, webview_label)) {
    return false;
  }
  // The two kinds never stand in for each other: a local grant does not cover a remote page, nor a
  // remote grant local content.
  if (grant.origin == OriginKind::LocalContent) {
    return origin.kind == OriginKind::LocalContent;
  }
  return origin.kind == OriginKind::Remote && origin.url != nullptr && grant.pattern &&
         grant.pattern->matches(*origin.url);
}

const std::vector<AccessGrant>* grants_for(
    const std::map<std::string, std::vector<AccessGrant>, std::less<>>& table,
    std::string_view command) {
  auto it = table.find(command);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

// One unusable pattern fails the whole build, so no table with some grants left out is ever
// returned.
Result<AccessTable, std::string> AccessTable::build(const AppConfiguration& config) {
  std::vector<AccessGrant> grants;
  grants.push_back(
      AccessGrant{OriginKind::LocalContent, std::nullopt, {std::string(kGrantedWindowLabel)}, {}});
  for (const std::string& text : config.remote_access_patterns()) {
    auto pattern = url::make_access_pattern(text);
    if (!pattern) {
      return fail("the access pattern " + text + " is not usable: " + pattern.error());
    }
    grants.push_back(AccessGrant{
        OriginKind::Remote, std::move(pattern).value(), {std::string(kGrantedWindowLabel)}, {}});
  }

  AccessTable table;
  // Each command gets its own copy of the list: two remote patterns make three grants per command,
  // counting the local one.
  for (std::string_view command : {kOpenExternalCommand, kSaveDownloadCommand}) {
    table.allowed_.emplace(std::string(command), grants);
  }
  // Nothing is denied.
  return table;
}

// The pointers lead into this table's own lists, so they must not outlive it. No match gives
// nullopt, never an empty vector.
std::optional<std::vector<const AccessGrant*>> AccessTable::find_grants(
    std::string_view command, std::string_view window_label, std::string_view webview_label,
    const CallerOrigin& origin) const {
  if (const auto* denied = grants_for(denied_, command)) {
    for (const AccessGrant& grant : *denied) {
      if (grant_matches(grant, window_label, webview_label, origin)) {
        return std::nullopt;
      }
    }
  }
  const auto* allowed = grants_for(allowed_, command);
  if (allowed == nullptr) {
    return std::nullopt;
  }
  std::vector<const AccessGrant*> found;
  for (const AccessGrant& grant : *allowed) {
    if (grant_matches(grant, window_label, webview_label, origin)) {
      found.push_back(&grant);
    }
  }
  if (found.empty()) {
    return std::nullopt;
  }
  return found;
}

Status<std::string> AccessTable::check_call(std::string_view command, std::string_view window_label,
                                            std::string_view webview_label,
                                            std::string_view page_url) const {
  // Our bridge has no internal commands of its own, so no call is exempt from the check.
  auto parsed = url::parse(page_url);
  if (!parsed) {
    return fail(access_refusal_text(command));
  }
  // The origin only borrows the parsed URL, which has to stay alive until find_grants returns.
  const CallerOrigin origin{
      is_local_content(*parsed) ? OriginKind::LocalContent : OriginKind::Remote, &*parsed};
  if (!find_grants(command, window_label, webview_label, origin)) {
    return fail(access_refusal_text(command));
  }
  return Ok{};
}

}  // namespace vornik
