#pragma once

// Many bridge calls fired at once from a service page in the program window, and what came of
// them. Shared by the load test (which checks the outcome) and the load benchmark (which
// prints the figures).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/program_window.hpp"

namespace vornik::testing {

struct BurstPlan {
  int opens = 1000;
  int saves = 200;
  std::size_t save_bytes = 16 * 1024;  // of each file's content
  std::string save_name = "report.txt";
};

struct BurstOutcome {
  // From the page.
  int calls = 0;
  int settled = 0;           // calls whose promise settled
  int settled_not_once = 0;  // calls whose handlers ran other than exactly once
  int opens_resolved_null = 0;
  std::vector<std::string> save_paths;  // in call order; empty text where a save was rejected
  std::vector<std::string> save_errors;
  double fire_ms = 0;    // to issue every call
  double settle_ms = 0;  // from the first call until the last promise settled
  int timer_ticks = 0;   // of a 10 ms page timer while the calls were in flight
  double max_tick_gap_ms = 0;
  // From the native side, between the calls being fired and the last one settling.
  int probes = 0;  // script evaluations that answered
  int probes_unanswered = 0;
  double max_probe_ms = 0;
  double fire_answer_ms = 0;     // until the script that fired the calls had answered
  double all_handed_out_ms = 0;  // until the last URL reached the default handler
  bool all_handed_out = false;
  // Peak resident memory (VmHWM, KiB) afterwards.
  long peak_ui_kib = 0;
  long peak_web_kib = 0;
  // What went wrong before the figures could be taken, if anything.
  std::optional<std::string> failure;
};

// The content that save number `index` writes.
std::string burst_save_content(int index, std::size_t bytes);
// The URL that open number `index` hands out.
std::string burst_open_url(int index);

// Loads a service page into the window and fires the plan's calls at once, interleaved.
BurstOutcome run_burst(ProgramWindow& program, const BurstPlan& plan);

}  // namespace vornik::testing
