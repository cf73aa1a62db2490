/*
 * Turns the outcome of a return link into one self-invoking script for the page.
 * build_return_script() joins the fixed pieces around the values, in the order in which the pieces
 * are declared. The message goes in twice, as the handler's argument and for the fragment, each
 * time as a literal from json_string_literal(), so that a quote in it cannot end the string early.
 */
#include <cstdio>

#include "deep_link/deep_link.hpp"
#include "deep_link/return_link_texts.hpp"

namespace vornik {

namespace texts = deep_link_texts;

namespace {

// The script calls the page's own handler when it offers one; otherwise a page of a service
// host gets the outcome in its location fragment; any other page gets nothing.
constexpr std::string_view kCallHandler =
    "(function(){var D=window.VornikDevice;if(D&&D.gcalReturned)D.gcalReturned(";
constexpr std::string_view kArgumentSeparator = ",";
constexpr std::string_view kElseIfPrimaryHost = ");else if(location.host==='";
constexpr std::string_view kOrAlternateHost = "'||location.host==='";
constexpr std::string_view kSetFragment = "')location.hash=";
constexpr std::string_view kEncodeMessage = "+encodeURIComponent(";
constexpr std::string_view kEnd = ");})()";

}  // namespace

std::string json_string_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Without the cast, a signed char would make the bytes of multi-byte UTF-8 negative, and
        // they would be escaped here instead of copied.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[7];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string build_return_script(const ReturnOutcome& outcome, const AppConfiguration& config) {
  const std::string message = json_string_literal(outcome.message);
  // With ok set this gives #gcal=connected&msg=; the page appends the message through
  // encodeURIComponent, so an & in it stays part of the message.
  std::string fragment(texts::kFragmentStart);
  fragment += outcome.ok ? texts::kStatusConnected : texts::kStatusError;
  fragment += texts::kFragmentMessage;

  std::string script;
  script.reserve(256 + 2 * message.size());
  script += kCallHandler;
  script += outcome.ok ? "true" : "false";
  script += kArgumentSeparator;
  script += message;
  script += kElseIfPrimaryHost;
  // Goes between single quotes as it stands, so a host must hold no quote or backslash.
  script += config.primary_service_host();
  script += kOrAlternateHost;
  script += config.alternate_service_host();
  script += kSetFragment;
  script += json_string_literal(fragment);
  script += kEncodeMessage;
  script += message;
  script += kEnd;
  return script;
}

}  // namespace vornik
