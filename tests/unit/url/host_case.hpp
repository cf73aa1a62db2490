#pragma once

// The verdict on a host case of the IDNA data files: the domain parsed as the host of
// "https://<domain>/x", against the file's expected output (null: the parse must fail).

#include <string>

#include <nlohmann/json.hpp>

#include "url/url.hpp"

namespace vornik::url::testing {

// What is wrong with the host the parse gave; empty when nothing is.
inline std::string host_problems(const Result<Url, ParseFailure>& url,
                                 const nlohmann::json& output) {
  if (output.is_null())
    return url.ok() ? "expected failure, got host " + std::string(url->host()) : "";
  const std::string expected = output.get<std::string>();
  if (!url.ok())
    return "did not parse; expected host " + expected;
  if (url->host() != expected)
    return "host: expected " + expected + ", got " + std::string(url->host());
  return "";
}

}  // namespace vornik::url::testing
