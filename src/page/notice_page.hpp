#pragma once

// The program's own notice page: where it lives, what its address carries, and its HTML. The
// address names no service host and no local content, so no access grant covers it.

#include <optional>
#include <string>
#include <string_view>

#include "page/load_failure.hpp"
#include "url/url.hpp"

namespace vornik {

inline constexpr std::string_view kNoticeScheme = "vornik-notice";
inline constexpr std::string_view kNoticeHost = "notice";
// The page's own Try again: a navigation the shell cancels and answers by trying again.
inline constexpr std::string_view kNoticeRetryUrl = "vornik-notice://notice/retry";

struct Notice {
  NoticeCause cause = NoticeCause::NoAnswer;
  // The page that failed, which Try again loads.
  std::string failed_url;
  // The engine's own words, shown small for support.
  std::string detail;
  // Seconds until the next automatic attempt; nothing when there is none.
  std::optional<int> retry_in_seconds;
  friend bool operator==(const Notice&, const Notice&) = default;
};

std::string notice_page_url(const Notice& notice);
// Nothing when the URL is not a notice page's.
std::optional<Notice> parse_notice_page_url(const url::Url& page);
bool is_notice_page(const url::Url& page);
bool is_notice_retry(const url::Url& page);

// resources/notice_page.html, byte for byte.
extern const std::string_view kNoticePageTemplate;

// The page: `html_template` with its {{name}} places filled in, every text escaped for HTML.
std::string render_notice_page(std::string_view html_template, const Notice& notice);

}  // namespace vornik
