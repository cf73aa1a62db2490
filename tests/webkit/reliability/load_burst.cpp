/*
 * Fires a plan's bridge calls from one page in a single timer callback, then gathers page-side and
 * native-side figures into one outcome. The page keeps its state in window.burst: the fire script
 * creates it, the polling loop reads its done count and the summary script reduces it to JSON, so
 * they must run in that order in the same document. Which calls are saves is decided in the script
 * and again when the values are read back; the two rules must agree.
 */
#include "load_burst.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "support/process_memory.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik::testing {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every sixth call is a save, so saves and opens are interleaved through the burst.
bool is_save(int call) {
  return call % 6 == 5;
}

// Saves take every sixth index while any are left, and whatever remains once the opens run out.
// With 2 opens and 1 save, index 2 is a save although 2 % 6 is not 5. The name goes in through a
// JSON dump, which quotes and escapes it for the script.
std::string fire_script(const BurstPlan& plan, int calls) {
  return "const N = " + std::to_string(calls) + ", SAVES = " + std::to_string(plan.saves) +
         ", BYTES = " + std::to_string(plan.save_bytes) +
         ", NAME = " + nlohmann::json(plan.save_name).dump() + R"(;
    const b = window.burst = {counts: new Array(N).fill(0), values: new Array(N), done: 0,
                              ticks: [], settledAt: 0};
    b.timer = setInterval(() => b.ticks.push(performance.now()), 10);
    const content = j => 'save ' + j + '\n' + 'x'.repeat(BYTES);
    // Fired from a timer, so that this script has answered before the calls go out.
    setTimeout(() => {
    b.started = performance.now();
    let save = 0, open = 0;
    for (let i = 0; i < N; i++) {
      const settle = ok => value => {
        b.counts[i]++;
        b.values[i] = ok ? {ok, value} : {ok, value: String(value)};
        if (++b.done === N) b.settledAt = performance.now();
      };
      const call = (i % 6 === 5 && save < SAVES) || open >= N - SAVES
          ? __SHELL_INTERNALS__.invoke('save_download', {name: NAME, data: btoa(content(save++))})
          : __SHELL_INTERNALS__.invoke('open_external', {url: 'https://load.test/' + open++});
      call.then(settle(true), settle(false));
    }
    b.fired = performance.now();
    }, 0);
    return 0;)";
}

// The largest gap includes both ends of the burst, so a stall before the first tick or after the
// last one counts. Started at 100, ticks at 112 and 125, settled at 160: the gap is 35. Without
// ticks it stays 0.
constexpr const char* kSummaryScript = R"(
    const b = window.burst;
    clearInterval(b.timer);
    const during = b.ticks.filter(t => t >= b.started && t <= b.settledAt);
    let gap = 0;
    for (let k = 1; k < during.length; k++) gap = Math.max(gap, during[k] - during[k - 1]);
    if (during.length) gap = Math.max(gap, during[0] - b.started, b.settledAt - during.at(-1));
    return {settled: b.counts.filter(c => c > 0).length,
            notOnce: b.counts.filter(c => c !== 1).length,
            values: b.values, fireMs: b.fired - b.started, settleMs: b.settledAt - b.started,
            ticks: during.length, maxGap: gap};)";

}  // namespace

// Must match the script's content() byte for byte. The header line comes on top of the requested
// bytes: index 7 with 4 bytes gives "save 7", a newline and "xxxx".
std::string burst_save_content(int index, std::size_t bytes) {
  return "save " + std::to_string(index) + "\n" + std::string(bytes, 'x');
}

std::string burst_open_url(int index) {
  return "https://load.test/" + std::to_string(index);
}

BurstOutcome run_burst(ProgramWindow& program, const BurstPlan& plan) {
  BurstOutcome outcome;
  outcome.calls = plan.opens + plan.saves;
  if (!program.load_html("<p>service</p>", program.primary_url("/load"))) {
    outcome.failure = "the service page did not load";
    return outcome;
  }
  // Counted before firing, so that URLs handed out earlier are not taken for the burst's.
  std::size_t handed_before = program.handed_out().size();
  auto fired_at = Clock::now();
  auto fire_answer_at = Clock::now();
  bool fired =
      evaluate_json(program.view(), fire_script(plan, outcome.calls), std::chrono::minutes(3))
          .has_value();
  outcome.fire_answer_ms = ms_since(fire_answer_at);
  if (!fired) {
    outcome.failure = "the calls could not be fired";
    return outcome;
  }

  // Until the last promise settles, keep asking the page something small: the window must
  // go on answering while the calls are handled.
  auto deadline = Clock::now() + std::chrono::minutes(3);
  for (;;) {
    auto asked = Clock::now();
    // Liveness only: how fast it answers is the benchmark's figure.
    auto done = evaluate_json(program.view(), "return window.burst.done;", std::chrono::minutes(1));
    if (!done) {
      ++outcome.probes_unanswered;
    } else {
      ++outcome.probes;
      outcome.max_probe_ms = std::max(outcome.max_probe_ms, ms_since(asked));
      // The answer is JSON text, so the count is compared as a string.
      if (*done == std::to_string(outcome.calls)) {
        break;
      }
    }
    if (Clock::now() > deadline) {
      // The run still goes on to the summary, so the outcome tells how many calls did settle.
      outcome.failure = "not every call settled within three minutes";
      break;
    }
    run_for(std::chrono::milliseconds(20));
  }
  outcome.all_handed_out = run_until(
      [&] {
        return program.handed_out().size() >= handed_before + static_cast<std::size_t>(plan.opens);
      },
      std::chrono::minutes(2));
  outcome.all_handed_out_ms = ms_since(fired_at);
  // Late second answers, if there were any, would arrive now.
  run_for(std::chrono::milliseconds(500));

  auto summary_text = evaluate_json(program.view(), kSummaryScript, std::chrono::seconds(60));
  if (!summary_text) {
    outcome.failure = "the page gave no summary";
    return outcome;
  }
  auto summary = nlohmann::json::parse(*summary_text);
  outcome.settled = summary["settled"].get<int>();
  outcome.settled_not_once = summary["notOnce"].get<int>();
  outcome.fire_ms = summary["fireMs"].get<double>();
  outcome.settle_ms = summary["settleMs"].get<double>();
  outcome.timer_ticks = summary["ticks"].get<int>();
  outcome.max_tick_gap_ms = summary["maxGap"].get<double>();
  int saves_seen = 0;
  const auto& values = summary["values"];
  for (int i = 0; i < outcome.calls && i < static_cast<int>(values.size()); ++i) {
    const auto& value = values[static_cast<std::size_t>(i)];
    if (!value.is_object()) {
      continue;
    }
    bool ok = value["ok"].get<bool>();
    // The number of opens so far is i minus saves_seen, which mirrors the script's open counter.
    bool save = (is_save(i) && saves_seen < plan.saves) || (i - saves_seen) >= plan.opens;
    if (!save) {
      if (ok && value["value"].is_null()) {
        ++outcome.opens_resolved_null;
      }
      continue;
    }
    ++saves_seen;
    if (ok && value["value"].is_string()) {
      outcome.save_paths.push_back(value["value"].get<std::string>());
    } else {
      // An empty entry keeps each position equal to its save number, which the expected content
      // depends on.
      outcome.save_paths.emplace_back();
      outcome.save_errors.push_back(value["value"].dump());
    }
  }

  outcome.peak_ui_kib = peak_kib(getpid());
  for (pid_t pid : web_processes()) {
    // The largest single web process, not their sum.
    outcome.peak_web_kib = std::max(outcome.peak_web_kib, peak_kib(pid));
  }
  return outcome;
}

}  // namespace vornik::testing
