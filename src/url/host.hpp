#pragma once

// The host parser of https://url.spec.whatwg.org/#host-parsing, giving the serialized host.

#include <optional>
#include <string>
#include <string_view>

namespace vornik::url::detail {

enum class HostKind { Special, Opaque };

// The serialized host for `input` (a domain, "1.2.3.4", "[v6]" or an opaque host), or nullopt
// for failure. `input` is never empty for a special host.
std::optional<std::string> parse_host(std::string_view input, HostKind kind);

// https://url.spec.whatwg.org/#concept-domain-to-ascii with beStrict false.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace vornik::url::detail
