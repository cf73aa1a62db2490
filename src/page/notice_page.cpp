/*
 * Carries a notice through a URL and turns it into HTML. notice_page_url writes the cause, wait,
 * failed URL and error detail into the query; parse_notice_page_url reads them back, and
 * render_notice_page fills the template from a Notice. The address holds the whole notice, so
 * nothing is kept here between the calls. One table gives the cause names in both directions, and
 * escaping differs by step: percent-encoding for the address, HTML entities for the page.
 */
#include "page/notice_page.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "page/notice_texts.hpp"
#include "url/urlencoded.hpp"

namespace vornik {
namespace {

struct CauseName {
  NoticeCause cause;
  std::string_view name;
};

// These names go into the address without encoding, so they must keep to unreserved characters.
// The first entry doubles as the fallback in cause_name.
constexpr std::array<CauseName, 6> kCauseNames{{
    {NoticeCause::NoConnection, "no-connection"},
    {NoticeCause::NoAnswer, "no-answer"},
    {NoticeCause::SecureConnectionFailed, "secure-connection-failed"},
    {NoticeCause::NotSecure, "not-secure"},
    {NoticeCause::PageCrashed, "page-crashed"},
    {NoticeCause::PageNotShown, "page-not-shown"},
}};

std::string_view cause_name(NoticeCause cause) {
  for (const auto& entry : kCauseNames) {
    if (entry.cause == cause) {
      return entry.name;
    }
  }
  return kCauseNames[0].name;
}

std::optional<NoticeCause> cause_named(std::string_view name) {
  for (const auto& entry : kCauseNames) {
    if (entry.name == name) {
      return entry.cause;
    }
  }
  return std::nullopt;
}

std::string_view heading(NoticeCause cause) {
  switch (cause) {
    case NoticeCause::PageCrashed:
      return notice_texts::kCrashedHeading;
    case NoticeCause::PageNotShown:
      return notice_texts::kNotShownHeading;
    case NoticeCause::NoConnection:
    case NoticeCause::NoAnswer:
    case NoticeCause::SecureConnectionFailed:
    case NoticeCause::NotSecure:
      break;
  }
  // The four causes that break above share one heading; reason tells them apart.
  return notice_texts::kUnreachableHeading;
}

std::string_view reason(NoticeCause cause) {
  switch (cause) {
    case NoticeCause::NoConnection:
      return notice_texts::kNoConnection;
    case NoticeCause::NoAnswer:
      return notice_texts::kNoAnswer;
    case NoticeCause::SecureConnectionFailed:
      return notice_texts::kSecureConnectionFailed;
    case NoticeCause::NotSecure:
      return notice_texts::kNotSecure;
    case NoticeCause::PageCrashed:
      return notice_texts::kCrashed;
    case NoticeCause::PageNotShown:
      return notice_texts::kNotShown;
  }
  return notice_texts::kNoAnswer;
}

// Everything but the unreserved characters, so that the value survives any query parser.
void append_encoded(std::string& out, std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : value) {
    // char may be signed: without the cast, a byte such as 0xE9 could be negative and index
    // outside kHex. As unsigned it gives 14 and 9, written "%E9".
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
}

// Works character by character, so an ampersand it has just written is not escaped again. Both
// quote marks are covered, so a value also fits inside a quoted attribute.
void append_escaped_html(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::optional<int> parse_seconds(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so the end check turns down "12s". Empty
  // text and numbers too large for int come back as errors; a minus sign is accepted, hence the
  // test for negatives.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string notice_page_url(const Notice& notice) {
  std::string url(kNoticeScheme);
  url += "://";
  url += kNoticeHost;
  url += "/?cause=";
  url += cause_name(notice.cause);
  if (notice.retry_in_seconds) {
    url += "&retry=" + std::to_string(*notice.retry_in_seconds);
  }
  url += "&url=";
  append_encoded(url, notice.failed_url);
  url += "&detail=";
  append_encoded(url, notice.detail);
  return url;
}

// Any path on the notice host counts, so the retry address passes as well; callers that treat the
// two differently need is_notice_retry.
bool is_notice_page(const url::Url& page) {
  return page.scheme() == kNoticeScheme && page.has_host() && page.host() == kNoticeHost;
}

bool is_notice_retry(const url::Url& page) {
  return is_notice_page(page) && page.pathname() == "/retry";
}

// Parameters may come in any order, unknown ones are skipped, and the last of a repeated name
// wins. An unknown cause or a bad retry value rejects the whole address, while a missing url or
// detail just stays empty.
std::optional<Notice> parse_notice_page_url(const url::Url& page) {
  if (!is_notice_page(page) || page.pathname() != "/") {
    return std::nullopt;
  }
  Notice notice;
  bool has_cause = false;
  for (auto& [name, value] : url::parse_urlencoded(page.query().value_or(""))) {
    if (name == "cause") {
      auto cause = cause_named(value);
      if (!cause) {
        return std::nullopt;
      }
      notice.cause = *cause;
      has_cause = true;
    } else if (name == "retry") {
      notice.retry_in_seconds = parse_seconds(value);
      if (!notice.retry_in_seconds) {
        return std::nullopt;
      }
    } else if (name == "url") {
      notice.failed_url = std::move(value);
    } else if (name == "detail") {
      notice.detail = std::move(value);
    }
  }
  if (!has_cause) {
    return std::nullopt;
  }
  return notice;
}

std::string render_notice_page(std::string_view html_template, const Notice& notice) {
  auto value_of = [&notice](std::string_view name) -> std::optional<std::string> {
    if (name == "heading") {
      return std::string(heading(notice.cause));
    }
    if (name == "reason") {
      return std::string(reason(notice.cause));
    }
    if (name == "detail") {
      return notice.detail;
    }
    if (name == "cause") {
      return std::string(cause_name(notice.cause));
    }
    if (name == "try_again") {
      // The page would only go the same way again: the button leads back to the service.
      return std::string(notice.cause == NoticeCause::PageNotShown ? notice_texts::kBackToService
                                                                   : notice_texts::kTryAgain);
    }
    if (name == "retry_href") {
      return std::string(kNoticeRetryUrl);
    }
    if (name == "retry_seconds") {
      return notice.retry_in_seconds ? std::to_string(*notice.retry_in_seconds) : std::string();
    }
    if (name == "countdown_before") {
      return std::string(notice_texts::kTryingAgainBefore);
    }
    if (name == "countdown_after") {
      return std::string(notice_texts::kTryingAgainAfter);
    }
    if (name == "countdown_now") {
      return std::string(notice_texts::kTryingAgainNow);
    }
    return std::nullopt;
  };
  std::string page;
  page.reserve(html_template.size() + 512);
  std::size_t at = 0;
  while (at < html_template.size()) {
    std::size_t open = html_template.find("{{", at);
    // An opening pair with no closing pair after it leaves close at npos, and the rest of the
    // template is copied as it stands.
    std::size_t close = open == std::string_view::npos ? open : html_template.find("}}", open);
    if (close == std::string_view::npos) {
      page.append(html_template.substr(at));
      break;
    }
    page.append(html_template.substr(at, open - at));
    std::string_view name = html_template.substr(open + 2, close - open - 2);
    // An empty string and nullopt differ here: retry_seconds without a wait is replaced by
    // nothing, while an unknown name keeps its braces.
    if (auto value = value_of(name)) {
      append_escaped_html(page, *value);
    } else {
      // Not one of ours: left as written.
      page.append(html_template.substr(open, close + 2 - open));
    }
    // Scanning goes on in the template after the closing braces, not in the inserted text, so a
    // detail containing "{{cause}}" is shown literally.
    at = close + 2;
  }
  return page;
}

}  // namespace vornik
