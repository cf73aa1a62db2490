/*
 * Decides from the method, URL, headers and page context alone, without touching a body. The
 * decision starts as Refuse and changes only after the checks for a preflight or a read have
 * passed, so every early return refuses. The endpoint index it gives refers to the caller's vector
 * and holds only while that vector keeps its order.
 */
#include "bridge/long_road_admission.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "config/local_content.hpp"
#include "names/shared_names.hpp"

#if __has_include(<sys/random.h>)
#include <sys/random.h>
#endif

namespace vornik::bridge {
namespace {

static_assert(kBridgeCallUrl.substr(0, kBridgeScheme.size()) == kBridgeScheme &&
                  kBridgeCallUrl.substr(kBridgeScheme.size(), 3) == "://",
              "long calls go to the shell's own IPC scheme");

// How long the engine may keep a preflight's answer, in seconds.
constexpr const char* kPreflightMaxAge = "600";

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale: "Origin" matches "ORIGIN", while other bytes
    // must be equal.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// Header names are compared as HTTP does, without regard to case.
std::optional<std::string_view> header(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) {
      return std::string_view(value);
    }
  }
  return std::nullopt;
}

}  // namespace

LongRoadDecision admit_long_road(const LongRoadRequest& request,
                                 const std::vector<LongRoadEndpoint>& endpoints) {
  LongRoadDecision decision;
  std::optional<std::string_view> origin = header(request.headers, "Origin");
  // The URL is compared whole, so one with a query added is refused. A request without an Origin
  // has nothing to echo in the answer or to check later.
  if (request.url != kBridgeCallUrl || !origin) {
    return decision;
  }
  // This branch stands before the secret check because a preflight only names the header it wants
  // to send and does not carry its value.
  if (request.method == "OPTIONS") {
    // The secret's header makes the engine ask first.
    decision.answer = LongRoadAnswer::Preflight;
    decision.origin = std::string(*origin);
    decision.headers = {{"Access-Control-Allow-Origin", decision.origin},
                        {"Access-Control-Allow-Methods", "POST"},
                        {"Access-Control-Allow-Headers", kBridgeSecretHeader},
                        {"Access-Control-Max-Age", kPreflightMaxAge}};
    return decision;
  }
  std::optional<std::string_view> secret = header(request.headers, kBridgeSecretHeader);
  if (request.method != "POST" || request.context == nullptr || !secret) {
    return decision;
  }
  for (std::size_t i = 0; i < endpoints.size(); ++i) {
    const LongRoadEndpoint& endpoint = endpoints[i];
    // The secret counts only together with the context it belongs to. An endpoint with an empty
    // secret matches nothing, as an empty header value would otherwise equal it.
    if (endpoint.context == request.context && !endpoint.secret.empty() &&
        same_secret(endpoint.secret, *secret)) {
      decision.answer = LongRoadAnswer::Read;
      decision.endpoint = i;
      decision.origin = std::string(*origin);
      decision.headers = {{"Access-Control-Allow-Origin", decision.origin},
                          {"Cache-Control", "no-store"},
                          {"X-Content-Type-Options", "nosniff"}};
      return decision;
    }
  }
  return decision;
}

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  // Differing bits are gathered over the full length instead of returning at the first mismatch.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

Result<std::string, int> make_secret() {
  std::uint8_t random[32];
  // The 32 bytes are within the 256 that getentropy gives in one call.
  if (getentropy(random, sizeof random) != 0) {
    return fail(errno);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  for (std::uint8_t byte : random) {
    // High half first, two digits a byte: 0xA7 becomes "a7", and the whole secret is 64
    // characters.
    secret += kHex[byte >> 4];
    secret += kHex[byte & 15];
  }
  return secret;
}

}  // namespace vornik::bridge
