/*
 * Compares the configuration compiled into the program with the build's packaging files: desktop
 * entry, software-centre metadata and bundle property list. Those tests read a file whole through
 * packaging_file, then pick out values with a small text helper or search for a substring, and
 * hold them against AppConfiguration and package_info. The remaining tests cover the package
 * version, the service hosts, the values derived from given hosts, and the plugin settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "config/app_configuration.hpp"
#include "config/build_settings.hpp"

namespace vornik {
namespace {

// The desktop knows the program by its installed files and the running program by what it calls
// itself (application id, window class, icon name, notifications' desktop entry); the two must
// agree, or docks show a second, nameless entry.
std::string packaging_file(const std::string& name) {
  std::ifstream in(std::string(VORNIK_TEST_PACKAGING_DIR) + "/" + name, std::ios::binary);
  // A missing file is recorded as a failure but does not stop the test; the caller goes on with an
  // empty string.
  EXPECT_TRUE(in) << name << " is not in the build's packaging folder";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// key -> value of a desktop entry's lines.
std::map<std::string, std::string> desktop_entry(const std::string& text) {
  std::map<std::string, std::string> entry;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first equals sign, so a value may contain more of them: "Exec=app --x=1" gives
    // "Exec" and "app --x=1". Lines without one, such as group headers, are skipped.
    const auto equals = line.find('=');
    if (equals != std::string::npos) {
      // Groups are not told apart, so a key that appears in several keeps the value read last.
      entry[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return entry;
}

// The <string> that follows <key>key</key> in a property list, or nothing.
std::optional<std::string> plist_string(const std::string& text, const std::string& key) {
  // This is a text search, not an XML parse. It takes the next string element after the key, which
  // for an array value is the array's first string, and for a key with a non-string value would be
  // a string belonging to a later key.
  const auto at = text.find("<key>" + key + "</key>");
  if (at == std::string::npos) {
    return std::nullopt;
  }
  const auto open = text.find("<string>", at);
  // If open is npos, this search starts past the end and finds nothing either, so the check below
  // covers both.
  const auto close = text.find("</string>", open);
  if (open == std::string::npos || close == std::string::npos) {
    return std::nullopt;
  }
  // 8 is the length of "<string>": for "<string>ab</string>" open is 0 and close is 10, which
  // leaves 2 characters from position 8.
  return text.substr(open + 8, close - open - 8);
}

TEST(AppConfiguration, TheDesktopEntryNamesTheProgramAsItNamesItself) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  // Not const, because operator[] inserts a missing key; such a key then compares as an empty
  // string.
  auto entry = desktop_entry(packaging_file(config.identifier() + ".desktop"));
  EXPECT_EQ(entry["Name"], config.product_name());
  EXPECT_EQ(entry["Icon"], config.identifier());
  EXPECT_EQ(entry["StartupWMClass"], config.identifier());
  EXPECT_EQ(entry["Comment"], package_info().description);
  // Must stop the test when it fails, since the next line reads element 0. Exactly one scheme is
  // also what the expected MimeType value has room for.
  ASSERT_EQ(config.deep_link_schemes().size(), 1u);
  EXPECT_EQ(entry["MimeType"], "x-scheme-handler/" + config.deep_link_schemes()[0] + ";");
}

TEST(AppConfiguration, TheSoftwareCentreDataCarriesTheIdentityAndVersion) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  const std::string metainfo = packaging_file(config.identifier() + ".metainfo.xml");
  using ::testing::HasSubstr;
  EXPECT_THAT(metainfo, HasSubstr("<id>" + config.identifier() + "</id>"));
  EXPECT_THAT(metainfo, HasSubstr("<name>" + config.product_name() + "</name>"));
  EXPECT_THAT(metainfo, HasSubstr("<summary>" + package_info().description + "</summary>"));
  // The leading ">" ties the match to the start of the element's text and leaves the attributes of
  // the launchable tag open.
  EXPECT_THAT(metainfo, HasSubstr(">" + config.identifier() + ".desktop</launchable>"));
  // The tag is not closed in the search text, so further attributes may follow the version.
  EXPECT_THAT(metainfo, HasSubstr("<release version=\"" + config.version() + "\""));
}

TEST(AppConfiguration, TheBundleCarriesTheIdentityVersionSchemeAndIcons) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  const std::string plist = packaging_file("macos/Info.plist");
  EXPECT_EQ(plist_string(plist, "CFBundleIdentifier"), config.identifier());
  EXPECT_EQ(plist_string(plist, "CFBundleName"), config.product_name());
  EXPECT_EQ(plist_string(plist, "CFBundleShortVersionString"), config.version());
  EXPECT_EQ(plist_string(plist, "CFBundleVersion"), config.version());
  EXPECT_EQ(plist_string(plist, "LSMinimumSystemVersion"),
            config.bundle().macOS.minimumSystemVersion);
  EXPECT_EQ(plist_string(plist, "CFBundleURLName"), config.identifier());
  // plist_string sees only the first string of the schemes array, so the comparison covers the
  // whole configuration only while there is one scheme.
  ASSERT_EQ(config.deep_link_schemes().size(), 1u);
  EXPECT_EQ(plist_string(plist, "CFBundleURLSchemes"), config.deep_link_schemes()[0]);

  // Every icon the bundle names is one the build draws, the bundle's own among them.
  EXPECT_THAT(config.bundle().icon,
              ::testing::Contains("icons/" + plist_string(plist, "CFBundleIconFile").value_or("")));
  // Paths in the icon list are relative to the packaging folder, as in "icons/" plus a file name.
  for (const std::string& icon : config.bundle().icon) {
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::string(VORNIK_TEST_PACKAGING_DIR) + "/" + icon))
        << icon;
  }
}

TEST(AppConfiguration, ThePackageHasTheProgramsVersion) {
  EXPECT_EQ(package_info().version, AppConfiguration::compiled_in().version());
}

TEST(AppConfiguration, ServiceHostsComeFromTheBuild) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  EXPECT_EQ(config.primary_service_host(), VORNIK_PRIMARY_SERVICE_HOST);
  EXPECT_EQ(config.alternate_service_host(), VORNIK_ALTERNATE_SERVICE_HOST);
}

TEST(AppConfiguration, DerivedValues) {
  // Only the first host gives the start URL; both appear, in this order, in the host list and the
  // access patterns.
  const AppConfiguration config = AppConfiguration::with_hosts("app.example.org", "example.org");
  EXPECT_EQ(config.start_url(), "https://app.example.org/");
  EXPECT_THAT(config.in_app_hosts(), ::testing::ElementsAre("app.example.org", "example.org"));
  EXPECT_THAT(config.remote_access_patterns(),
              ::testing::ElementsAre("https://app.example.org/*", "https://example.org/*"));
}

TEST(AppConfiguration, PluginsHoldOnlyTheDeepLinkSchemes) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  EXPECT_EQ(config.plugins().size(), 1u);
  EXPECT_EQ(config.plugins().dump(), R"({"deep-link":{"desktop":{"schemes":["vornikapp"]}}})");
  EXPECT_THAT(config.deep_link_schemes(), ::testing::ElementsAre("vornikapp"));
  EXPECT_EQ(config.plugin("opener"), nullptr);
  // A name that is only the beginning of an existing key must not be found.
  EXPECT_EQ(config.plugin("deep-lin"), nullptr);
}

}  // namespace
}  // namespace vornik
