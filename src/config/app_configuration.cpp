/*
 * Fills one record from the build's macros and derives further texts from its two service hosts.
 * compiled_in() goes through with_hosts(), so the two records differ in nothing but the hosts. The
 * start URL, host list and access patterns are put together from the stored hosts on each call.
 */
#include "config/app_configuration.hpp"

#include <utility>

#include "config/build_settings.hpp"

namespace vornik {

AppConfiguration AppConfiguration::compiled_in() {
  return with_hosts(VORNIK_PRIMARY_SERVICE_HOST, VORNIK_ALTERNATE_SERVICE_HOST);
}

AppConfiguration AppConfiguration::with_hosts(std::string primary, std::string alternate) {
  AppConfiguration config;
  config.product_name_ = VORNIK_PRODUCT_NAME;
  config.version_ = VORNIK_VERSION;
  config.identifier_ = VORNIK_IDENTIFIER;
  config.primary_service_host_ = std::move(primary);
  config.alternate_service_host_ = std::move(alternate);
  config.build_ = BuildSettings{"../dist", std::nullopt};
  config.app_ = AppSettings{{}, SecuritySettings{std::nullopt, false}};
  config.bundle_ = BundleSettings{{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                   "icons/icon.icns", "icons/icon.ico"},
                                  MacOSBundleSettings{VORNIK_MINIMUM_MACOS}};
  // Set before plugins_ below, which copies this list into its JSON; in the other order the JSON
  // would carry an empty list.
  config.deep_link_schemes_ = {VORNIK_URL_SCHEME};
  // The services' settings as the record carries them; the schemes are read from the member.
  config.plugins_ = nlohmann::json::object(
      {{"deep-link", {{"desktop", {{"schemes", config.deep_link_schemes_}}}}}});
  return config;
}

const nlohmann::json* AppConfiguration::plugin(std::string_view service) const {
  // The result points into plugins_, so it must not outlive this object.
  auto it = plugins_.find(service);
  return it == plugins_.end() ? nullptr : &*it;
}

std::string AppConfiguration::start_url() const {
  // The host goes in unchecked; setup_app() parses the result and fails the set-up if it is not a
  // URL.
  return "https://" + primary_service_host_ + "/";
}

std::array<std::string, 2> AppConfiguration::in_app_hosts() const {
  return {primary_service_host_, alternate_service_host_};
}

std::array<std::string, 2> AppConfiguration::remote_access_patterns() const {
  return {"https://" + primary_service_host_ + "/*", "https://" + alternate_service_host_ + "/*"};
}

PackageInfo package_info() {
  return PackageInfo{VORNIK_PACKAGE_NAME, VORNIK_PACKAGE_DESCRIPTION, "", VORNIK_VERSION};
}

}  // namespace vornik
