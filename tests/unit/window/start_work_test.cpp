/*
 * Checks small decisions made around a window's start: when spelling loads and memory is released
 * during the first page load, where website data is kept, which file a local request gets, and
 * which activation token is used and for how long. The rules take plain values and hand back their
 * answer, so the tests need no window. Two of them depend on earlier calls: SpellingStart
 * remembers that it has already answered yes, and take_token empties the string it is given.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "window/activation_tokens.hpp"
#include "window/first_load.hpp"
#include "window/local_content_request.hpp"
#include "window/website_data.hpp"

namespace vornik {
namespace {

// reached is the answer expected from a fresh SpellingStart that sees this stage first.
struct StageCase {
  const char* name;
  PageLoadStage stage;
  bool reached;
};

class FirstPageStage : public testing::TestWithParam<StageCase> {};

TEST_P(FirstPageStage, SpellingLoadsAtTheCommitOrAnEndWithoutOne) {
  SpellingStart start;
  // A true answer is the signal to load and is given once. After Committed has returned true, both
  // a further Committed and the Finished that follows a normal load return false.
  EXPECT_EQ(start.on_first_page_load(GetParam().stage), GetParam().reached);
  // Once only: what comes after a first page that was reached loads nothing more.
  if (GetParam().reached) {
    EXPECT_FALSE(start.on_first_page_load(PageLoadStage::Committed));
    EXPECT_FALSE(start.on_first_page_load(PageLoadStage::Finished));
  }
}

// Runs over the same stages but leaves reached aside: Committed is enough for spelling, yet gives
// no delay here, because memory waits for Finished.
TEST_P(FirstPageStage, MemoryIsReleasedOnlyAfterTheLoadFinished) {
  const bool finished = GetParam().stage == PageLoadStage::Finished;
  EXPECT_EQ(memory_release_delay(GetParam().stage).has_value(), finished);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstPageStage,
                         testing::Values(StageCase{"Started", PageLoadStage::Started, false},
                                         StageCase{"Redirected", PageLoadStage::Redirected, false},
                                         StageCase{"Committed", PageLoadStage::Committed, true},
                                         // A failed load finishes without committing.
                                         StageCase{"FinishedWithoutCommit", PageLoadStage::Finished,
                                                   true}),
                         [](const auto& test_case) { return test_case.param.name; });

// Sends the stages of one ordinary load through a single object, which the table cannot do. It
// shows that Started and Redirected do not use up the one true answer that Committed has to get.
TEST(SpellingStartOrder, NothingBeforeTheFirstPageCommitsThenOnce) {
  SpellingStart start;
  EXPECT_FALSE(start.on_first_page_load(PageLoadStage::Started));
  EXPECT_FALSE(start.on_first_page_load(PageLoadStage::Redirected));
  EXPECT_TRUE(start.on_first_page_load(PageLoadStage::Committed));
  EXPECT_FALSE(start.on_first_page_load(PageLoadStage::Finished));
}

TEST(MemoryRelease, WaitsForTheFirstPagesOwnStartUpScripts) {
  // Compared as an optional, so a missing delay fails the check instead of being dereferenced.
  EXPECT_EQ(memory_release_delay(PageLoadStage::Finished), std::chrono::seconds(2));
}

// The application's name is added as one more folder below each base, which keeps data and cache
// apart from those of other programs.
TEST(WebsiteData, LivesUnderTheApplicationsOwnName) {
  const WebsiteDataFolders folders =
      website_data_folders("/home/u/.local/share", "/home/u/.cache", "com.example.App");
  EXPECT_EQ(folders.data, "/home/u/.local/share/com.example.App");
  EXPECT_EQ(folders.cache, "/home/u/.cache/com.example.App");
}

// file is absent when the request is not served, and type is then left empty and not compared.
struct LocalCase {
  const char* name;
  std::string host;
  std::string path;
  std::optional<std::string> file;
  std::string type;
};

class LocalContent : public testing::TestWithParam<LocalCase> {};

TEST_P(LocalContent, ServesOnlyItsHost) {
  auto file = local_content_file(GetParam().host, GetParam().path);
  // Both sides must agree on whether there is a file before either is read; the dereference of the
  // expected file below relies on it.
  ASSERT_EQ(file.has_value(), GetParam().file.has_value());
  if (file) {
    EXPECT_EQ(file->path, *GetParam().file);
    EXPECT_EQ(file->content_type, GetParam().type);
  }
}

// "/" and an empty path both become "/index.html". The type follows the end of the path alone:
// "/help/a.html" is text/html, but "/a.html.txt" merely contains .html and is sent as plain bytes.
// A host other than localhost gets no file, even for a path that would be served there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalContent,
    testing::Values(LocalCase{"TheFolderServesItsIndex", "localhost", "/", "/index.html",
                              "text/html"},
                    LocalCase{"NoPathServesTheIndex", "localhost", "", "/index.html", "text/html"},
                    LocalCase{"APage", "localhost", "/help/a.html", "/help/a.html", "text/html"},
                    LocalCase{"AnythingElseIsBytes", "localhost", "/logo.png", "/logo.png",
                              "application/octet-stream"},
                    LocalCase{"HtmlOnlyAsTheEnding", "localhost", "/a.html.txt", "/a.html.txt",
                              "application/octet-stream"},
                    LocalCase{"AnotherHost", "example.com", "/index.html", std::nullopt, ""},
                    LocalCase{"NoHost", "", "/", std::nullopt, ""}),
    [](const auto& test_case) { return test_case.param.name; });

struct RequestTokenCase {
  const char* name;
  std::optional<std::string> activation;
  std::optional<std::string> startup;
  std::string token;
};

class RequestToken : public testing::TestWithParam<RequestTokenCase> {};

TEST_P(RequestToken, TheActivationTokenBeforeTheStartupId) {
  // Takes the optional by reference because the view points into its string. A copy would be gone
  // when the lambda returns and leave the view dangling; the test parameter outlives the call.
  auto view = [](const std::optional<std::string>& value) {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
  };
  EXPECT_EQ(request_activation_token(view(GetParam().activation), view(GetParam().startup)),
            GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestToken,
    testing::Values(RequestTokenCase{"None", std::nullopt, std::nullopt, ""},
                    RequestTokenCase{"Both", "a", "s", "a"},
                    RequestTokenCase{"OnlyTheStartupId", std::nullopt, "s", "s"},
                    RequestTokenCase{"OnlyTheActivationToken", "a", std::nullopt, "a"}),
    [](const auto& test_case) { return test_case.param.name; });

// The pair covers both ends of a request: while it is handled the token is pending and marked as
// coming from another start, and afterwards both are reset, so a later showing cannot pick up an
// old token.
TEST(ActivationTokenLifetime, HeldOnlyWhileItsRequestIsHandled) {
  RequestTokens handling = tokens_while_handling("t1");
  EXPECT_EQ(handling.pending, "t1");
  EXPECT_TRUE(handling.from_another_start);
  RequestTokens after = tokens_after_handling();
  EXPECT_EQ(after.pending, "");
  EXPECT_FALSE(after.from_another_start);
}

TEST(ActivationTokenLifetime, AShowingUsesItUp) {
  std::string token = "t1";
  // The string is changed in place: the first call hands out "t1" and leaves it empty, so the
  // second has nothing to give.
  EXPECT_EQ(take_token(token), "t1");
  EXPECT_EQ(take_token(token), "");
}

// Turns the empty string, which stands for no token inside the program, into an absent value, so
// that no empty token is sent.
TEST(ActivationTokenLifetime, AStartWithoutOneSendsNone) {
  EXPECT_EQ(token_to_send(""), std::nullopt);
  EXPECT_EQ(token_to_send("own"), "own");
}

}  // namespace
}  // namespace vornik
