// The notice page's address and its HTML: what goes in comes back out, and no text from the
// engine or a URL can become markup.

#include <gtest/gtest.h>

#include <string>

#include "page/notice_page.hpp"
#include "page/notice_texts.hpp"

namespace vornik {
namespace {

// Gives nullopt both when the built address does not parse and when it parses but is not accepted
// as a notice.
std::optional<Notice> round_trip(const Notice& notice) {
  auto page = url::parse(notice_page_url(notice));
  if (!page) {
    return std::nullopt;
  }
  return parse_notice_page_url(page.value());
}

struct UrlCase {
  const char* name;
  Notice notice;
};

// The addresses and details carry characters that mean something in a query, such as &, =, #, %
// and +, and must return unchanged: in "a+b%2B" the plus may not turn into a space, nor the %2B
// into a plus. An absent retry time has to come back as absent, and an empty detail as empty.
const UrlCase kUrls[] = {
    {"Plain", {NoticeCause::NoAnswer, "https://app.vornik.io/", "Connection refused", 2}},
    {"DeepUrlWithQueryAndFragment",
     {NoticeCause::NoConnection, "https://app.vornik.io/a/b?x=1&y=%20z&url=q#frag",
      "Error resolving \u201capp.vornik.io\u201d: Name or service not known", 60}},
    {"NoRetry", {NoticeCause::NotSecure, "https://app.vornik.io/", "bad & <cert>", std::nullopt}},
    {"Crash", {NoticeCause::PageCrashed, "data:text/html,<p>x</p>", "", std::nullopt}},
    {"NotShown", {NoticeCause::PageNotShown, "https://app.vornik.io/go?to=x", "", std::nullopt}},
    {"PlusAndPercent", {NoticeCause::SecureConnectionFailed, "https://h/?a+b%2B", "50%+", 4}},
};

class NoticeUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(NoticeUrl, ComesBackAsItWent) {
  const Notice& notice = GetParam().notice;
  std::string text = notice_page_url(notice);
  auto page = url::parse(text);
  // Stops the test here, because the lines below unwrap the parsed page.
  ASSERT_TRUE(page) << text;
  EXPECT_TRUE(is_notice_page(page.value()));
  EXPECT_FALSE(is_notice_retry(page.value()));
  // The builder must already write the address in the form the URL parser would give it, so a
  // comparison of address texts still matches after parsing.
  EXPECT_EQ(page.value().href(), text) << "the engine would rewrite the address";
  EXPECT_EQ(round_trip(notice), notice);
}

INSTANTIATE_TEST_SUITE_P(Rows, NoticeUrl, ::testing::ValuesIn(kUrls),
                         [](const auto& row) { return std::string(row.param.name); });

struct NotNoticeCase {
  const char* name;
  const char* url;
};

// The first three rows have a valid cause at the wrong host or scheme. A malformed retry time
// refuses the whole address instead of counting as no retry, and "2s" shows that the number must
// fill the entire value. The retry address shares scheme and host with the notice, so the path has
// to tell them apart.
const NotNoticeCase kNotNotices[] = {
    {"OtherHost", "vornik-notice://localhost/?cause=no-answer"},
    {"OtherScheme", "vornik://notice/?cause=no-answer"},
    {"ServicePage", "https://app.vornik.io/?cause=no-answer"},
    {"UnknownCause", "vornik-notice://notice/?cause=nope"},
    {"NoCause", "vornik-notice://notice/?url=https://x/"},
    {"BadRetry", "vornik-notice://notice/?cause=no-answer&retry=-3"},
    {"RetryNotANumber", "vornik-notice://notice/?cause=no-answer&retry=2s"},
    {"RetryPath", "vornik-notice://notice/retry?cause=no-answer"},
};

class NotANotice : public ::testing::TestWithParam<NotNoticeCase> {};

TEST_P(NotANotice, IsRefused) {
  auto page = url::parse(GetParam().url);
  ASSERT_TRUE(page);
  EXPECT_EQ(parse_notice_page_url(page.value()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Rows, NotANotice, ::testing::ValuesIn(kNotNotices),
                         [](const auto& row) { return std::string(row.param.name); });

// Scheme and host must both match: the other two addresses have the right path but differ in one
// of them.
TEST(NoticeRetry, IsTheNoticesOwnTryAgainOnly) {
  EXPECT_TRUE(is_notice_retry(url::parse(kNoticeRetryUrl).value()));
  EXPECT_FALSE(is_notice_retry(url::parse("vornik-notice://other/retry").value()));
  EXPECT_FALSE(is_notice_retry(url::parse("https://notice/retry").value()));
}

// A place with an unknown name and one that is not closed are copied as they stand. The heading
// from the fixed texts is escaped like the engine's detail, hence the &#39; in "can't".
TEST(NoticeHtml, FillsTheTemplateAndEscapesEveryText) {
  Notice notice{NoticeCause::NoAnswer, "https://app.vornik.io/",
                "<script>alert(1)</script> \"quoted\" & 'single'", 8};
  std::string page = render_notice_page(
      "<h1>{{heading}}</h1><p>{{reason}}</p><a href=\"{{retry_href}}\">{{try_again}}</a>"
      "<p data-s=\"{{retry_seconds}}\">{{detail}}</p>{{unknown}}{{unclosed",
      notice);
  EXPECT_EQ(page, "<h1>Vornik can&#39;t reach the service</h1><p>" +
                      std::string(notice_texts::kNoAnswer) +
                      "</p><a href=\"vornik-notice://notice/retry\">Try again</a>"
                      "<p data-s=\"8\">&lt;script&gt;alert(1)&lt;/script&gt; &quot;quoted&quot; "
                      "&amp; &#39;single&#39;</p>{{unknown}}{{unclosed");
}

TEST(NoticeHtml, EachCauseHasItsOwnWords) {
  struct Row {
    NoticeCause cause;
    std::string_view heading;
    std::string_view reason;
  };
  const Row rows[] = {
      {NoticeCause::NoConnection, notice_texts::kUnreachableHeading, notice_texts::kNoConnection},
      {NoticeCause::NoAnswer, notice_texts::kUnreachableHeading, notice_texts::kNoAnswer},
      {NoticeCause::SecureConnectionFailed, notice_texts::kUnreachableHeading,
       notice_texts::kSecureConnectionFailed},
      {NoticeCause::NotSecure, notice_texts::kUnreachableHeading, notice_texts::kNotSecure},
      {NoticeCause::PageCrashed, notice_texts::kCrashedHeading, notice_texts::kCrashed},
      {NoticeCause::PageNotShown, notice_texts::kNotShownHeading, notice_texts::kNotShown},
  };
  for (const Row& row : rows) {
    // With no retry time, {{retry_seconds}} is filled with nothing, so the expected page ends
    // right after the second bar.
    Notice notice{row.cause, "https://app.vornik.io/", "", std::nullopt};
    std::string page = render_notice_page("{{heading}}|{{reason}}|{{retry_seconds}}", notice);
    std::string heading(row.heading);
    // The expected words are escaped by hand, for apostrophes alone: the first one in a heading
    // and all of them in a reason. A text that gains a second heading apostrophe, an ampersand or
    // a quotation mark needs more here.
    if (auto at = heading.find('\''); at != std::string::npos) {
      heading.replace(at, 1, "&#39;");
    }
    std::string reason(row.reason);
    // The search resumes where the replacement starts; this ends because "&#39;" contains no
    // apostrophe.
    for (auto at = reason.find('\''); at != std::string::npos; at = reason.find('\'', at)) {
      reason.replace(at, 1, "&#39;");
    }
    EXPECT_EQ(page, heading + "|" + reason + "|");
  }
}

TEST(NoticeHtml, TheResourceHasEveryPlace) {
  Notice notice{NoticeCause::NoAnswer, "https://app.vornik.io/", "engine words", 4};
  std::string page = render_notice_page(kNoticePageTemplate, notice);
  // Unknown places are left in the output, so a leftover "{{" exposes a misspelled name in the
  // real template.
  EXPECT_EQ(page.find("{{"), std::string::npos) << "a place left unfilled";
  EXPECT_NE(page.find("background: #252628"), std::string::npos);
  // The angle brackets pin the detail as the full text of an element, not part of a longer
  // sentence.
  EXPECT_NE(page.find(">engine words<"), std::string::npos);
  EXPECT_NE(page.find("data-seconds=\"4\""), std::string::npos);
}

}  // namespace
}  // namespace vornik
