#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "page/notice_page.hpp"
#include "page/open_in_browser.hpp"
#include "service_fixture.hpp"

namespace {

using vornik::Notice;
using vornik::notice_page_url;
using vornik::NoticeCause;
using vornik::open_in_browser_address;
using vornik::testing::service_context;

// The start URL of the test hosts' service.
constexpr const char* kStart = "https://app.vornik.test/";
constexpr const char* kDeep = "https://app.vornik.test/plans/7?week=2&day=mon#today";

std::string notice_for(const std::string& failed_url) {
  return notice_page_url(Notice{NoticeCause::NoConnection, failed_url, "detail & more", 4});
}

struct AddressCase {
  const char* name;
  std::string shown;
  std::optional<std::string> handed;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << c.name;
}

class OpenInBrowserAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OpenInBrowserAddress, IsTheOneThePageStandsFor) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(open_in_browser_address(c.shown, service_context().config), c.handed);
}

const AddressCase kCases[] = {
    // The service's own pages, as they are.
    {"PrimaryRoot", "https://app.vornik.test/", kStart},
    {"PrimaryPathQueryFragment", kDeep, kDeep},
    {"AlternateHost", "https://vornik.test/coach/42?tab=notes#last",
     "https://vornik.test/coach/42?tab=notes#last"},
    {"EscapedPathKept", "https://app.vornik.test/a%20b/%C3%A9?q=%26x#f%23",
     "https://app.vornik.test/a%20b/%C3%A9?q=%26x#f%23"},
    {"OtherPort", "https://app.vornik.test:8443/x", "https://app.vornik.test:8443/x"},
    // The notice page stands for the page that failed.
    {"NoticeForServicePage", notice_for(kDeep), kDeep},
    {"NoticeForAlternateHost", notice_for("https://vornik.test/a?b=1"),
     "https://vornik.test/a?b=1"},
    {"NoticeCrashed", notice_page_url(Notice{NoticeCause::PageCrashed, kDeep, "", std::nullopt}),
     kDeep},
    {"NoticeWrittenByHand",
     "vornik-notice://notice/"
     "?cause=no-answer&url=https%3A%2F%2Fapp.vornik.test%2Fa%3Fb%3D1%26c%3D2%23d",
     "https://app.vornik.test/a?b=1&c=2#d"},
    // A plus in the query is a space there, which the address then carries escaped.
    {"NoticeWithPlus", "vornik-notice://notice/?cause=no-answer&url=https://app.vornik.test/a+b",
     "https://app.vornik.test/a%20b"},
    // Without the address it stands for, the notice stands for the service.
    {"NoticeWithoutUrl", "vornik-notice://notice/?cause=no-answer", kStart},
    {"NoticeWithEmptyUrl", "vornik-notice://notice/?cause=no-answer&url=&detail=x", kStart},
    {"NoticeWithUnknownCause",
     "vornik-notice://notice/?cause=nonsense&url=https%3A%2F%2Fapp.vornik.test%2Fx", kStart},
    // Never one of the program's own addresses, nor one off the service.
    {"NoticeForNotice", notice_for(notice_for(kDeep)), kStart},
    {"NoticeForLocalPage", notice_for("vornik://localhost/"), kStart},
    {"NoticeForBridge", notice_for("vornik-ipc://bridge/call"), kStart},
    {"NoticeForOffService", notice_for("https://example.com/"), kStart},
    {"NoticeForPlainHttp", notice_for("http://app.vornik.test/x"), kStart},
    {"NoticeForData", notice_for("data:text/html,hi"), kStart},
    // The local start page stands for the service.
    {"LocalStartPage", "vornik://localhost/", kStart},
    {"LocalStartPageFile", "vornik://localhost/index.html?x#y", kStart},
    {"LocalOrigin", "vornik://localhost", kStart},
    // Nothing to open.
    {"AboutBlank", "about:blank", std::nullopt},
    {"Data", "data:text/html,<p>hi", std::nullopt},
    {"ServiceBlob", "blob:https://app.vornik.test/8d3c", std::nullopt},
    {"OffService", "https://example.com/app.vornik.test/", std::nullopt},
    {"ServiceHostAsSubdomain", "https://app.vornik.test.example.com/", std::nullopt},
    {"ServiceHostInCredentials", "https://app.vornik.test@example.com/", std::nullopt},
    {"PlainHttpServiceHost", "http://app.vornik.test/", std::nullopt},
    {"OtherSchemeOnServiceHost", "ftp://app.vornik.test/", std::nullopt},
    {"OtherHostOfLocalScheme", "vornik://elsewhere/", std::nullopt},
    {"BridgeScheme", "vornik-ipc://localhost/call", std::nullopt},
    {"NoticeRetry", "vornik-notice://notice/retry", kStart},
    {"NoticeSchemeOtherHost",
     "vornik-notice://elsewhere/?cause=no-answer&url=https%3A%2F%2Fapp.vornik.test%2F",
     std::nullopt},
    {"ReturnLink", "vornikapp://gcal?ok=1", std::nullopt},
    {"NotAUrl", "app.vornik.test/plans", std::nullopt},
    {"Empty", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Pages, OpenInBrowserAddress, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AddressCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
