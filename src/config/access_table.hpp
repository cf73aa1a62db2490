#pragma once

// Which pages may call which commands: built once from the configuration, only read after.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "url/url_pattern.hpp"
#include "util/result.hpp"

namespace vornik {

enum class OriginKind { LocalContent, Remote };

struct AccessGrant {
  OriginKind origin = OriginKind::LocalContent;
  std::optional<url::UrlPattern> pattern;   // remote grants only
  std::vector<std::string> window_labels;   // glob patterns
  std::vector<std::string> webview_labels;  // glob patterns
};

// The caller as the access check sees it.
struct CallerOrigin {
  OriginKind kind;
  const url::Url* url;  // the caller's URL for a remote caller; may be null for local content
};

class AccessTable {
 public:
  static Result<AccessTable, std::string> build(const AppConfiguration& config);

  std::optional<std::vector<const AccessGrant*>> find_grants(std::string_view command,
                                                             std::string_view window_label,
                                                             std::string_view webview_label,
                                                             const CallerOrigin& origin) const;

  // The refusal text is "Command <name> not allowed by ACL".
  Status<std::string> check_call(std::string_view command, std::string_view window_label,
                                 std::string_view webview_label, std::string_view page_url) const;

  const std::map<std::string, std::vector<AccessGrant>, std::less<>>& allowed() const {
    return allowed_;
  }
  const std::map<std::string, std::vector<AccessGrant>, std::less<>>& denied() const {
    return denied_;
  }

 private:
  std::map<std::string, std::vector<AccessGrant>, std::less<>> allowed_;
  std::map<std::string, std::vector<AccessGrant>, std::less<>> denied_;
};

// Whether a page URL is the program's local content: the local content origin or a URL relative
// to it. No other host of the shell's own schemes is.
bool is_local_content(const url::Url& page_url);

}  // namespace vornik
