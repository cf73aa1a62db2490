// Any request: the handler must not crash, and every script it starts must be the fixed
// pieces around an outcome that follows from the links, with well-formed JSON string literals.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app_context.hpp"
#include "deep_link/deep_link.hpp"
#include "support/fake_services.hpp"
#include "url/url.hpp"
#include "url/urlencoded.hpp"

namespace {

using vornik::ReturnOutcome;

// Feeds newline-separated links to handle_deep_link_urls and compares what the fake main window
// recorded with outcomes worked out here. The input bytes first go through the UTF-8 decoder
// checks, raw and percent-decoded. Then expected_outcome turns each link into an outcome or
// nothing, and the handler runs on the whole list. check_script consumes each recorded script from
// front to back through expect_piece and take_string_literal, so the calls there must follow the
// script's own order. A mismatch ends in fault, which prints the reason and aborts.
[[noreturn]] void fault(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "deep link fuzzer: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void check(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) {
    fault(what, detail);
  }
}

// Built once and kept for all inputs. The two hosts must stay equal to the literals that
// check_script expects inside the script.
const vornik::AppContext& context() {
  static const vornik::AppContext built{
      vornik::AppConfiguration::with_hosts("app.vornik.io", "vornik.io"), {}, nullptr};
  return built;
}

// Scalar values of valid UTF-8; nothing when it is not valid.
std::optional<std::size_t> count_scalar_values(std::string_view text) {
  try {
    // The writer refuses invalid UTF-8.
    (void)nlohmann::json(std::string(text)).dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  std::size_t count = 0;
  for (char c : text) {
    // Continuation bytes have the form 10xxxxxx and are passed over, so each scalar value counts
    // once, by its lead byte: C3 A9 adds 1. This holds only because invalid text has already
    // returned above.
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return count;
}

// The outcome as the rules give it, worked out apart from the handler's own code.
std::optional<ReturnOutcome> expected_outcome(const vornik::url::Url& url) {
  if (url.scheme() != "vornikapp" || !url.has_host() || url.host() != "gcal") {
    return std::nullopt;
  }
  ReturnOutcome outcome;
  std::optional<std::string> last_message;
  if (auto query = url.query()) {
    for (const auto& [name, value] : vornik::url::parse_urlencoded(*query)) {
      if (name == "ok") {
        // A repeated name overwrites the earlier value, so "ok=1&ok=0" ends as false; msg likewise
        // keeps its last value.
        outcome.ok = value == "1";
      } else if (name == "msg") {
        last_message = value;
      }
    }
  }
  if (last_message) {
    std::string cut;
    std::size_t count = 0;
    for (char c : *last_message) {
      const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      // The count rises on lead bytes only, and the loop stops at the 301st. The continuation
      // bytes of the 300th are still copied, so the cut never splits a character: 400 times C3 A9
      // leaves 600 bytes.
      if (lead && ++count > 300) {
        break;
      }
      cut.push_back(c);
    }
    outcome.message = cut;
  }
  return outcome;
}

// Takes `piece` from the front of `rest`.
void expect_piece(std::string_view& rest, std::string_view piece, const std::string& script) {
  // substr shortens itself when too little text is left, so a short script fails the comparison
  // here and remove_prefix never runs past the end.
  check(rest.substr(0, piece.size()) == piece, "script piece differs", script);
  rest.remove_prefix(piece.size());
}

// Takes one JSON string literal from the front of `rest` and gives its text.
std::string take_string_literal(std::string_view& rest, const std::string& script) {
  check(!rest.empty() && rest.front() == '"', "no string literal", script);
  std::size_t end = 1;
  while (end < rest.size() && rest[end] != '"') {
    // A backslash takes the next byte with it, so an escaped quote does not end the literal. After
    // a trailing backslash end may pass the size, which the check below the loop catches.
    end += rest[end] == '\\' ? 2 : 1;
  }
  check(end < rest.size(), "unterminated string literal", script);
  const std::string_view literal = rest.substr(0, end + 1);
  rest.remove_prefix(end + 1);
  nlohmann::json parsed = nlohmann::json::parse(literal, nullptr, /*allow_exceptions=*/false);
  check(parsed.is_string(), "not a JSON string literal", literal);
  const std::string text = parsed.get<std::string>();
  check(vornik::json_string_literal(text) == literal, "literal not in its one form", literal);
  return text;
}

void check_script(const std::string& script, const ReturnOutcome& expected) {
  std::string_view rest = script;
  expect_piece(rest, "(function(){var D=window.VornikDevice;if(D&&D.gcalReturned)D.gcalReturned(",
               script);
  expect_piece(rest, expected.ok ? "true" : "false", script);
  expect_piece(rest, ",", script);
  const std::string message = take_string_literal(rest, script);
  expect_piece(rest, ");else if(location.host==='", script);
  expect_piece(rest, "app.vornik.io", script);
  expect_piece(rest, "'||location.host==='", script);
  expect_piece(rest, "vornik.io", script);
  expect_piece(rest, "')location.hash=", script);
  const std::string fragment = take_string_literal(rest, script);
  expect_piece(rest, "+encodeURIComponent(", script);
  const std::string message_again = take_string_literal(rest, script);
  expect_piece(rest, ");})()", script);
  check(rest.empty(), "text after the script", script);

  check(message == expected.message, "message differs", script);
  check(message_again == message, "the two messages differ", script);
  // The fragment ends in "msg=" because the script appends the encoded message to it at run time.
  check(fragment == (expected.ok ? "#gcal=connected&msg=" : "#gcal=error&msg="), "fragment differs",
        script);
  const auto scalars = count_scalar_values(message);
  check(scalars.has_value(), "message is not valid UTF-8", script);
  check(*scalars <= 300, "message longer than 300 scalar values", script);
}

// The decoder always gives valid UTF-8, leaves valid UTF-8 as it is, and so is idempotent.
void check_utf8_decoder(std::string_view bytes) {
  const std::string decoded = vornik::url::utf8_decode_with_replacement(bytes);
  check(count_scalar_values(decoded).has_value(), "decoder gave invalid UTF-8");
  check(vornik::url::utf8_decode_with_replacement(decoded) == decoded, "decoder not idempotent");
  // Only valid input has to come back unchanged; for invalid input the two checks above are all
  // that is asked.
  if (count_scalar_values(bytes)) {
    check(decoded == bytes, "decoder changed valid UTF-8");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_utf8_decoder(input);
  check_utf8_decoder(vornik::url::percent_decode(input));
  std::vector<std::string> request;
  std::size_t start = 0;
  // With <= an empty input still makes one empty link, and "a\n" makes two, "a" and an empty one.
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    request.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }

  std::vector<ReturnOutcome> expected;
  bool all_parse = true;
  for (const auto& text : request) {
    auto url = vornik::url::parse(text);
    if (!url) {
      // One link that does not parse voids the whole request: outcomes gathered from earlier links
      // are cleared below, and the handler must then start no script.
      all_parse = false;
      break;
    }
    if (auto outcome = expected_outcome(url.value())) {
      expected.push_back(*outcome);
    }
  }
  if (!all_parse) {
    expected.clear();
  }

  vornik::testing::FakeServices services(context());
  auto& main = services.add_window("main");
  vornik::handle_deep_link_urls(request, services.handle());

  // These two counts must hold before the loop, which indexes scripts and calls by the expected
  // outcomes without further bounds checks.
  check(main.scripts.size() == expected.size(), "number of scripts differs");
  check(main.calls.size() == 4 * expected.size(), "number of window steps differs");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Each outcome owns four consecutive calls: for i = 1 these are calls 4 to 7.
    const std::vector<std::string> steps(main.calls.begin() + static_cast<long>(4 * i),
                                         main.calls.begin() + static_cast<long>(4 * i + 4));
    check(steps == std::vector<std::string>{"restore", "show", "focus", "evaluate"},
          "window steps out of order");
    check_script(main.scripts[i], expected[i]);
  }
  return 0;
}
