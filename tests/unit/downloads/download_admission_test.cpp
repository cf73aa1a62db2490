/*
 * Checks three decisions about downloads against tables: admit_download judges a download by its
 * address, its top-level page and the origins that had frames; decide_response chooses between
 * showing and downloading a response; new_window_is_download tells whether a window request is a
 * download. The first and the last share one configuration with two service hosts, and the
 * admission rows expect either host to be accepted, for the page and for the address. Origins must
 * match as a whole, so there are rows where just the scheme, the host or the port is wrong.
 * Admission rows run as separately named tests; the other tables are looped over inside one test
 * apiece.
 */
#include "downloads/download_admission.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_configuration.hpp"

namespace vornik {
namespace {

// Built on the first call and kept until the process ends, so the returned reference stays valid
// and later rows reuse the same record.
const AppConfiguration& config() {
  static const AppConfiguration record =
      AppConfiguration::with_hosts("app.example.com", "example.com");
  return record;
}

// A page that satisfies the page rule, so in rows using it the address and the frames decide.
constexpr const char* kServicePage = "https://app.example.com/inbox";

// One download start and the verdict it must get. Port 443 written out is still the https origin
// and is admitted, while 8443 makes another origin and is not.
struct AdmissionCase {
  // Becomes the suffix of the test's name, so it must be non-empty, unique in the table and made
  // of letters, digits and underscores.
  const char* name;
  const char* top;
  const char* url;
  // Origins that had frames in the page; "null" is an opaque one. They can turn down a data:
  // address, which has no origin of its own, but not a blob: address of the service.
  std::vector<std::string> frames;
  bool admitted;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of AdmissionCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const AdmissionCase& row, std::ostream* out) {
  *out << row.name;
}

class Admission : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(Admission, FollowsTheRules) {
  const AdmissionCase& row = GetParam();
  // The braces fill the download start in the order address, top-level page, frames. The first two
  // are both strings, so swapping them would still compile.
  EXPECT_EQ(admit_download({row.url, row.top, row.frames}, config()), row.admitted);
}

// The lambda at the end turns the row's name into the suffix, so one row can be run with a filter
// such as Downloads/Admission.FollowsTheRules/blob_null.
INSTANTIATE_TEST_SUITE_P(
    Downloads, Admission,
    ::testing::Values(
        // blob: addresses count by the origin of the document that made them.
        AdmissionCase{"blob_same_origin",
                      kServicePage,
                      "blob:https://app.example.com/6f1c9a2e-1d7b-4c55-9a57-0e3a8b1f2d44",
                      {},
                      true},
        AdmissionCase{"blob_alternate_service_host",
                      kServicePage,
                      "blob:https://example.com/6f1c9a2e",
                      {},
                      true},
        AdmissionCase{"blob_written_default_port",
                      kServicePage,
                      "blob:https://app.example.com:443/6f1c9a2e",
                      {},
                      true},
        AdmissionCase{"blob_with_a_foreign_frame",
                      kServicePage,
                      "blob:https://app.example.com/6f1c9a2e",
                      {"https://ads.example.org"},
                      true},
        AdmissionCase{"blob_other_host",
                      kServicePage,
                      "blob:https://elsewhere.example.org/6f1c9a2e",
                      {},
                      false},
        AdmissionCase{"blob_subdomain",
                      kServicePage,
                      "blob:https://evil.app.example.com/6f1c9a2e",
                      {},
                      false},
        AdmissionCase{"blob_null", kServicePage, "blob:null/6f1c9a2e", {}, false},
        AdmissionCase{"blob_http_service_host",
                      kServicePage,
                      "blob:http://app.example.com/6f1c9a2e",
                      {},
                      false},
        AdmissionCase{"blob_other_port",
                      kServicePage,
                      "blob:https://app.example.com:8443/6f1c9a2e",
                      {},
                      false},
        AdmissionCase{"blob_of_a_data_address", kServicePage, "blob:data:text/plain,hi", {}, false},
        // https: addresses of the service itself.
        AdmissionCase{
            "https_same_host", kServicePage, "https://app.example.com/files/report.pdf", {}, true},
        AdmissionCase{
            "https_alternate_host", kServicePage, "https://example.com/files/a.pdf", {}, true},
        AdmissionCase{"https_written_default_port",
                      kServicePage,
                      "https://app.example.com:443/a.pdf",
                      {},
                      true},
        AdmissionCase{
            "https_other_host", kServicePage, "https://elsewhere.example.org/a.pdf", {}, false},
        AdmissionCase{"https_host_as_suffix",
                      kServicePage,
                      "https://app.example.com.evil.org/a.pdf",
                      {},
                      false},
        AdmissionCase{"https_service_host_other_port",
                      kServicePage,
                      "https://app.example.com:8443/a.pdf",
                      {},
                      false},
        AdmissionCase{"http_service_host", kServicePage, "http://app.example.com/a.pdf", {}, false},
        // data: addresses carry no origin: they count only while no other origin had a frame.
        AdmissionCase{"data_without_frames", kServicePage, "data:text/plain;base64,aGk=", {}, true},
        AdmissionCase{"data_with_service_frames",
                      kServicePage,
                      "data:text/plain,hi",
                      {"https://app.example.com", "https://example.com"},
                      true},
        AdmissionCase{"data_with_a_foreign_frame",
                      kServicePage,
                      "data:text/plain,hi",
                      {"https://app.example.com", "https://ads.example.org"},
                      false},
        AdmissionCase{
            "data_with_an_opaque_frame", kServicePage, "data:text/plain,hi", {"null"}, false},
        AdmissionCase{"data_with_a_frame_on_another_port",
                      kServicePage,
                      "data:text/plain,hi",
                      {"https://app.example.com:8443"},
                      false},
        AdmissionCase{"data_with_an_http_frame",
                      kServicePage,
                      "data:text/plain,hi",
                      {"http://app.example.com"},
                      false},
        // Addresses that are never the service's.
        AdmissionCase{"about_blank", kServicePage, "about:blank", {}, false},
        AdmissionCase{"file", kServicePage, "file:///etc/passwd", {}, false},
        AdmissionCase{"own_scheme", kServicePage, "vornik://localhost/index.html", {}, false},
        AdmissionCase{"javascript", kServicePage, "javascript:alert(1)", {}, false},
        AdmissionCase{"unparsable", kServicePage, "https://[::1", {}, false},
        AdmissionCase{"empty_address", kServicePage, "", {}, false},
        // The top-level document must be a service page, whatever the address.
        AdmissionCase{"top_alternate_service_host",
                      "https://example.com/",
                      "blob:https://app.example.com/6f1c9a2e",
                      {},
                      true},
        AdmissionCase{"top_other_host",
                      "https://elsewhere.example.org/",
                      "blob:https://app.example.com/6f1c9a2e",
                      {},
                      false},
        AdmissionCase{"top_other_host_data",
                      "https://elsewhere.example.org/",
                      "data:text/plain,hi",
                      {},
                      false},
        AdmissionCase{"top_own_local_page", "vornik://localhost/", "data:text/plain,hi", {}, false},
        AdmissionCase{"top_about_blank", "about:blank", "https://app.example.com/a.pdf", {}, false},
        AdmissionCase{"top_empty", "", "https://app.example.com/a.pdf", {}, false},
        AdmissionCase{"top_plain_http",
                      "http://app.example.com/",
                      "https://app.example.com/a.pdf",
                      {},
                      false},
        AdmissionCase{"top_other_port",
                      "https://app.example.com:8443/",
                      "https://app.example.com/a.pdf",
                      {},
                      false},
        AdmissionCase{"top_blob",
                      "blob:https://app.example.com/6f1c9a2e",
                      "https://app.example.com/a.pdf",
                      {},
                      false}),
    [](const auto& row) { return std::string(row.param.name); });

struct ResponseCase {
  const char* name;
  // False leads to a download even against the header: inline_but_unsupported expects Download.
  bool engine_can_show;
  // std::nullopt is a response without the header, an empty string a header with nothing in it.
  // When the engine can show the content, both expect Show.
  std::optional<std::string_view> disposition;
  ResponseHandling expected;
};

TEST(DecideResponse, Table) {
  // For content the engine can show, the type alone decides, read without regard to case or
  // surrounding blanks. "inline; attachment" stays Show because attachment is a parameter there,
  // and "attachments" stays Show because the whole word has to match.
  const ResponseCase cases[] = {
      {"shown_without_header", true, std::nullopt, ResponseHandling::Show},
      {"unsupported_without_header", false, std::nullopt, ResponseHandling::Download},
      {"attachment", true, "attachment", ResponseHandling::Download},
      {"attachment_with_name", true, "attachment; filename=\"report.pdf\"",
       ResponseHandling::Download},
      {"attachment_any_case", true, "ATTACHMENT;filename=a.txt", ResponseHandling::Download},
      {"attachment_with_blanks", true, "  Attachment  ; filename=a.txt",
       ResponseHandling::Download},
      {"inline", true, "inline", ResponseHandling::Show},
      {"inline_with_name", true, "inline; filename=report.pdf", ResponseHandling::Show},
      {"inline_but_unsupported", false, "inline", ResponseHandling::Download},
      {"empty_header", true, "", ResponseHandling::Show},
      {"longer_type", true, "attachments", ResponseHandling::Show},
      {"attachment_only_as_parameter", true, "inline; attachment", ResponseHandling::Show},
      {"other_type", true, "form-data; name=x", ResponseHandling::Show},
  };
  for (const ResponseCase& c : cases) {
    // A failed EXPECT does not stop the loop, so the message has to say which row it was.
    EXPECT_EQ(decide_response(c.engine_can_show, c.disposition), c.expected) << c.name;
  }
}

struct NewWindowCase {
  const char* name;
  const char* target;
  // The page that asks for the window. The no_view row leaves it empty, and then even a blob:
  // address of the service is no download.
  const char* top;
  std::vector<std::string> frames;
  bool download;
};

TEST(NewWindowIsDownload, Table) {
  // Being admissible is not enough here: the service_https target passes the admission table from
  // the same page, yet it expects false. The blob: and data: rows follow the same origin and frame
  // rules as in that table.
  const NewWindowCase cases[] = {
      {"service_blob", "blob:https://app.example.com/6f1c9a2e", kServicePage, {}, true},
      {"data_without_frames", "data:application/pdf;base64,JVBERi0=", kServicePage, {}, true},
      {"data_with_a_foreign_frame",
       "data:text/plain,hi",
       kServicePage,
       {"https://ads.example.org"},
       false},
      {"blob_of_other_host",
       "blob:https://elsewhere.example.org/6f1c9a2e",
       kServicePage,
       {},
       false},
      {"blob_from_other_page",
       "blob:https://app.example.com/6f1c9a2e",
       "https://elsewhere.example.org/",
       {},
       false},
      // A page of the service opens in a window as it asks; it is no download.
      {"service_https", "https://app.example.com/files/report.pdf", kServicePage, {}, false},
      {"about_blank", "about:blank", kServicePage, {}, false},
      {"empty", "", kServicePage, {}, false},
      {"no_view", "blob:https://app.example.com/6f1c9a2e", "", {}, false},
  };
  for (const NewWindowCase& c : cases) {
    // The start's own address stays empty because the target is passed apart from it, so the
    // verdict has to come from the target, the page and the frames.
    const DownloadStart from{"", c.top, c.frames};
    EXPECT_EQ(new_window_is_download(c.target, from, config()), c.download) << c.name;
  }
}

}  // namespace
}  // namespace vornik
