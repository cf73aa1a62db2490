#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/app_configuration.hpp"
#include "config/build_settings.hpp"

namespace vornik {
namespace {

TEST(AppConfiguration, IdentityAndShellSettings) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  EXPECT_EQ(config.product_name(), "Vornik");
  EXPECT_EQ(config.version(), "1.0.6");
  EXPECT_EQ(config.identifier(), "com.meridane.vornik");
  EXPECT_EQ(config.build().frontendDist, "../dist");
  EXPECT_FALSE(config.build().devUrl.has_value());
  EXPECT_TRUE(config.app().windows.empty());
  EXPECT_FALSE(config.app().security.csp.has_value());
  EXPECT_FALSE(config.app().security.freezePrototype);
  EXPECT_THAT(config.bundle().icon,
              ::testing::ElementsAre("icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                     "icons/icon.icns", "icons/icon.ico"));
  EXPECT_EQ(config.bundle().macOS.minimumSystemVersion, "10.13");

  const PackageInfo package = package_info();
  EXPECT_EQ(package.name, "vornik-desktop");
  EXPECT_EQ(package.description, "Vornik by Quillfen Studio");
  EXPECT_EQ(package.authors, "");
  EXPECT_EQ(package.version, config.version());
}

TEST(AppConfiguration, ServiceHostsComeFromTheBuild) {
  const AppConfiguration config = AppConfiguration::compiled_in();
  EXPECT_EQ(config.primary_service_host(), VORNIK_PRIMARY_SERVICE_HOST);
  EXPECT_EQ(config.alternate_service_host(), VORNIK_ALTERNATE_SERVICE_HOST);
}

TEST(AppConfiguration, DerivedValues) {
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
  EXPECT_EQ(config.plugin("deep-lin"), nullptr);
}

}  // namespace
}  // namespace vornik
