#pragma once

// Whether a view shows the program's notice page, loaded, for the cause given if any.

#include <webkit/webkit.h>

#include <chrono>
#include <string>

#include "support/webkit_helpers.hpp"

namespace vornik::testing {

inline bool showing_notice(WebKitWebView* view, const std::string& cause = "") {
  const char* uri = webkit_web_view_get_uri(view);
  if (uri == nullptr || std::string(uri).rfind("vornik-notice://notice/?", 0) != 0 ||
      webkit_web_view_is_loading(view)) {
    return false;
  }
  auto shown = evaluate_json(
      view, "return document.readyState === 'complete' && document.body.dataset.cause;",
      std::chrono::seconds(2));
  return shown && *shown != "false" && (cause.empty() || *shown == json_quoted(cause));
}

}  // namespace vornik::testing
