// URLs parsed per second on a mix like the program's: service URLs with paths and queries,
// links resolved against the page, mail and phone links, IDN hosts and IPv6 literals.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "url/url.hpp"
#include "url/url_pattern.hpp"

namespace {

using vornik::url::parse;
using vornik::url::Url;

struct Case {
  const char* input;
  bool relative;  // resolved against the page URL
};

const std::vector<Case>& mix() {
  static const std::vector<Case> cases = {
      {"https://app.vornik.example/", false},
      {"https://app.vornik.example/clients/4711/sessions?from=2026-01-01&to=2026-03-31#notes",
       false},
      {"https://app.vornik.example/api/v2/calendar/events?cursor=eyJwYWdlIjoyfQ%3D%3D&limit=50",
       false},
      {"https://accounts.example.com/o/oauth2/v2/auth?client_id=123.apps&redirect_uri="
       "https%3A%2F%2Fapp.vornik.example%2Fgcal%2Fcallback&response_type=code&scope=calendar",
       false},
      {"http://www.example.org/a/b/../c/./d.html", false},
      {"/clients/4711/notes?edit=1", true},
      {"../reports/2026/q1.pdf", true},
      {"?tab=billing", true},
      {"#section-3", true},
      {"//cdn.example.net/assets/app.3f2a1c.js", true},
      {"mailto:coach@vornik.example?subject=Session%20follow-up", false},
      {"tel:+49-30-1234567", false},
      {"vornikapp://gcal?ok=1&msg=Calendar%20connected", false},
      {"https://münchen.example/straße?q=über", false},
      {"https://xn--mnchen-3ya.example/", false},
      {"http://[2001:db8:85a3::8a2e:370:7334]:8080/status", false},
      {"data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==", false},
      {"blob:https://app.vornik.example/0b7c5a1e-2f3d-4c1b-9e8a-1234567890ab", false},
      {"about:blank", false},
      {"https://user:secret@app.vornik.example:8443/admin", false},
  };
  return cases;
}

const Url& page() {
  static const Url url =
      parse("https://app.vornik.example/clients/4711/overview?view=week#today").value();
  return url;
}

void BM_ParseMix(benchmark::State& state) {
  const auto& cases = mix();
  const Url& base = page();
  std::size_t bytes = 0;
  for (const Case& c : cases)
    bytes += std::char_traits<char>::length(c.input);
  for (auto _ : state) {
    for (const Case& c : cases) {
      auto url = parse(c.input, c.relative ? &base : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cases.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseMix);

void BM_ParseServiceUrl(benchmark::State& state) {
  for (auto _ : state) {
    auto url = parse("https://app.vornik.example/clients/4711/sessions?from=2026-01-01#notes");
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseServiceUrl);

void BM_ParseIdnHost(benchmark::State& state) {
  for (auto _ : state) {
    auto url = parse("https://münchen.example/straße?q=über");
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseIdnHost);

void BM_AccessPatternMatch(benchmark::State& state) {
  const auto pattern = vornik::url::make_access_pattern("https://app.vornik.example/*").value();
  const Url url = parse("https://app.vornik.example/clients/4711?x=1#y").value();
  for (auto _ : state) {
    bool matched = pattern.matches(url);
    benchmark::DoNotOptimize(matched);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AccessPatternMatch);

}  // namespace

BENCHMARK_MAIN();
