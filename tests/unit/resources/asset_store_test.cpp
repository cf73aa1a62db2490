/*
 * Checks that the start page built into the binary is the exact expected text, points at the right
 * host and is the sole entry in the store. The expected page is rebuilt here from the host name
 * and compared with what a lookup returns. The stored bytes are also unpacked directly, to show
 * that lookup returns the decompressed stream.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "resources/brotli.hpp"
#include "resources/embedded_data.hpp"
#include "resources/embedded_resources.hpp"

namespace vornik {
namespace {

// The host the page must point at: the one this binary was built with, unless the caller
// (the second-tree test) names the host it configured.
std::string expected_host() {
  // getenv gives null when the variable is unset; a variable set to an empty text is still used as
  // the host.
  const char* named = std::getenv("VORNIK_EXPECTED_PRIMARY_HOST");
  return named != nullptr ? named : VORNIK_BUILD_PRIMARY_HOST;
}

std::string expected_page(const std::string& host) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vornik</title>"
         "<meta http-equiv=\"refresh\" content=\"0; url=https://" +
         host + "/\"></head><body style=\"background:#252628\"></body></html>\n";
}

// The URL after "url=" in the refresh element's content, or "" if there is none.
std::string refresh_target(const std::string& page) {
  const std::string marker = "content=\"0; url=";
  const std::size_t start = page.find(marker);
  if (start == std::string::npos) {
    return "";
  }
  const std::size_t from = start + marker.size();
  // The address runs to the quote that closes the attribute; without one the result is empty, as
  // for a missing marker.
  const std::size_t end = page.find('"', from);
  return end == std::string::npos ? "" : page.substr(from, end - from);
}

TEST(EmbeddedAssets, StartPageIsTheOneLinePageForThePrimaryHost) {
  const std::optional<std::string> page = embedded_assets().lookup("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page, expected_page(expected_host()));
  // The first line feed being the last byte proves that there is no other.
  EXPECT_EQ(page->find('\n'), page->size() - 1) << "one line, ended by a line feed";
}

TEST(EmbeddedAssets, RefreshTargetIsTheStartUrl) {
  const std::optional<std::string> page = embedded_assets().lookup("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(refresh_target(*page), "https://" + expected_host() + "/");
}

TEST(EmbeddedAssets, HoldsOnlyTheStartPage) {
  EXPECT_EQ(embedded_assets().keys(), std::vector<std::string>{"/index.html"});
  // Keys match exactly: case, slashes, dots, spaces and queries are not normalised.
  for (const char* key : {"", "/", "index.html", "/index.html/", "/index.html ", "/INDEX.HTML",
                          "/index.htm", "//index.html", "/index.html?x", "/./index.html"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(embedded_assets().lookup(key).has_value());
  }
}

TEST(EmbeddedAssets, PageIsStoredAsOneBrotliStream) {
  const std::string stored(resources::kStartPageStream);
  EXPECT_EQ(stored.find("<!DOCTYPE"), std::string::npos) << "the page is not kept in the clear";
  EXPECT_EQ(brotli_decompress(stored), embedded_assets().lookup("/index.html"));
}

TEST(EmbeddedAssets, EveryLookupGivesTheSameBytes) {
  // Two empty results would be equal as well; the tests above establish that the page is present.
  EXPECT_EQ(embedded_assets().lookup("/index.html"), embedded_assets().lookup("/index.html"));
}

}  // namespace
}  // namespace vornik
