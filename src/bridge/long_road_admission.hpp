#pragma once

// Who may take the long road: requests to the bridge's own scheme, as an engine hands them to
// the shell's scheme handler. Only a relay's POST to the call endpoint, from a page of one of
// the bridge's endpoints and with that endpoint's secret in its header, has its body read (some
// bodies, a Blob's above all, bring an engine down when read: no page may make the shell read
// one). The engine's preflight is answered, which grants nothing by itself; anything else is
// refused without a body.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.hpp"

namespace vornik::bridge {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What the transport keeps of an endpoint: the page context it serves (any address that names
// it, as the transport's content manager) and its secret.
struct LongRoadEndpoint {
  const void* context = nullptr;
  std::string_view secret;
};

// A request as the engine gives it: its method (empty when it has none), its URL, its headers,
// and the page context that made it (null when none is known).
struct LongRoadRequest {
  std::string_view method;
  std::string_view url;
  HttpHeaders headers;
  const void* context = nullptr;
};

enum class LongRoadAnswer { Refuse, Preflight, Read };

struct LongRoadDecision {
  LongRoadAnswer answer = LongRoadAnswer::Refuse;
  // Read: the index of the endpoint whose secret the request showed.
  std::size_t endpoint = 0;
  // Preflight and Read: the origin the request carries, which the core's transfers check.
  std::string origin;
  // Preflight: the whole answer's headers, with an empty body. Read: the headers of the text
  // answer (kLongRoadAnswerType) that the transfers give, now or once the call is answered.
  HttpHeaders headers;
};

inline constexpr std::string_view kLongRoadAnswerType = "text/plain; charset=utf-8";

LongRoadDecision admit_long_road(const LongRoadRequest& request,
                                 const std::vector<LongRoadEndpoint>& endpoints);

// Whether two secrets are the same, in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

// A fresh endpoint secret from the operating system's random source (256 bits, as hex); the
// errno when the system has none to give.
Result<std::string, int> make_secret();

}  // namespace vornik::bridge
