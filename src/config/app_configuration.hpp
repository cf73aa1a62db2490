#pragma once

// The one compiled-in configuration: identity, service hosts, shell settings, per-service
// settings and packaging values. Built once at start-up and only read afterwards.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vornik {

struct PackageInfo {
  std::string name;
  std::string description;
  std::string authors;
  std::string version;
};

struct BuildSettings {
  std::string frontendDist;
  std::optional<std::string> devUrl;
};

struct SecuritySettings {
  std::optional<std::string> csp;
  bool freezePrototype = false;
};

struct WindowDeclaration {
  std::string label;
};

struct AppSettings {
  std::vector<WindowDeclaration> windows;
  SecuritySettings security;
};

struct MacOSBundleSettings {
  std::string minimumSystemVersion;
};

struct BundleSettings {
  std::vector<std::string> icon;
  MacOSBundleSettings macOS;
};

class AppConfiguration {
 public:
  // The values of this build. The service hosts come from the build settings.
  static AppConfiguration compiled_in();
  // The same record with other service hosts, for tests and tools.
  static AppConfiguration with_hosts(std::string primary, std::string alternate);

  const std::string& product_name() const { return product_name_; }
  const std::string& version() const { return version_; }
  const std::string& identifier() const { return identifier_; }
  const std::string& primary_service_host() const { return primary_service_host_; }
  const std::string& alternate_service_host() const { return alternate_service_host_; }
  const BuildSettings& build() const { return build_; }
  const AppSettings& app() const { return app_; }
  const BundleSettings& bundle() const { return bundle_; }
  // Service name -> that service's settings.
  const nlohmann::json& plugins() const { return plugins_; }
  // One service's settings, or nothing when it has none.
  const nlohmann::json* plugin(std::string_view service) const;
  // The URL schemes that the URL-scheme service handles.
  const std::vector<std::string>& deep_link_schemes() const { return deep_link_schemes_; }

  // "https://" + primary host + "/".
  std::string start_url() const;
  // Primary first.
  std::array<std::string, 2> in_app_hosts() const;
  // "https://" + host + "/*", primary first.
  std::array<std::string, 2> remote_access_patterns() const;

 private:
  AppConfiguration() = default;
  std::string product_name_;
  std::string version_;
  std::string identifier_;
  std::string primary_service_host_;
  std::string alternate_service_host_;
  BuildSettings build_;
  AppSettings app_;
  BundleSettings bundle_;
  nlohmann::json plugins_;
  std::vector<std::string> deep_link_schemes_;
};

PackageInfo package_info();

}  // namespace vornik
