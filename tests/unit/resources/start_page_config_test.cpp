#include <gtest/gtest.h>

#include <string>

#include "config/app_configuration.hpp"
#include "resources/embedded_resources.hpp"

namespace vornik {
namespace {

// The page is made at build time and the start URL at run time; they must name the same place.
TEST(StartPageAndConfiguration, PageForwardsToTheConfiguredStartUrl) {
  const std::optional<std::string> page = embedded_assets().lookup("/index.html");
  ASSERT_TRUE(page.has_value());
  const std::string expected = "<meta http-equiv=\"refresh\" content=\"0; url=" +
                               AppConfiguration::compiled_in().start_url() + "\">";
  EXPECT_NE(page->find(expected), std::string::npos) << *page;
}

TEST(StartPageAndConfiguration, TitleIsTheProductName) {
  const std::optional<std::string> page = embedded_assets().lookup("/index.html");
  ASSERT_TRUE(page.has_value());
  const std::string title = "<title>" + AppConfiguration::compiled_in().product_name() + "</title>";
  EXPECT_NE(page->find(title), std::string::npos) << *page;
}

}  // namespace
}  // namespace vornik
