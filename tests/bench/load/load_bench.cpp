// Figures, not a test: 1,000 open_external and 200 save_download calls fired at once from a
// service page in the program window (tests/webkit/reliability/load_burst). Prints calls per
// second, the time until every promise settled, how the window answered meanwhile, and peak
// memory.
//
//   load_bench [opens] [saves] [bytes per saved file]

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "load_burst.hpp"
#include "support/private_session.hpp"
#include "support/program_window.hpp"
#include "support/test_home.hpp"

int main(int argc, char** argv) {
  vornik::testing::BurstPlan plan;
  if (argc > 1) {
    plan.opens = std::atoi(argv[1]);
  }
  if (argc > 2) {
    plan.saves = std::atoi(argv[2]);
  }
  if (argc > 3) {
    plan.save_bytes = static_cast<std::size_t>(std::atol(argv[3]));
  }
  vornik::testing::start_private_display();
  vornik::testing::start_private_session_bus();
  vornik::testing::make_test_home();
  gtk_init();

  vornik::testing::ProgramWindow program;
  auto outcome = vornik::testing::run_burst(program, plan);
  if (outcome.failure) {
    std::fprintf(stderr, "load_bench: %s\n", outcome.failure->c_str());
  }
  int calls = outcome.calls;
  std::printf("calls fired at once        %d (%d open_external, %d save_download of %zu bytes)\n",
              calls, plan.opens, plan.saves, plan.save_bytes);
  std::printf("settled                    %d, of them not exactly once: %d\n", outcome.settled,
              outcome.settled_not_once);
  std::printf("time to fire (page)        %.1f ms\n", outcome.fire_ms);
  std::printf("time to settle (page)      %.1f ms\n", outcome.settle_ms);
  std::printf("calls per second           %.0f\n",
              outcome.settle_ms > 0 ? calls * 1000.0 / outcome.settle_ms : 0.0);
  std::printf("firing script answered in  %.1f ms\n", outcome.fire_answer_ms);
  std::printf("URLs at the handler after  %.1f ms (%s)\n", outcome.all_handed_out_ms,
              outcome.all_handed_out ? "all" : "not all");
  std::printf("page timer (10 ms) ticks   %d while in flight, longest gap %.1f ms\n",
              outcome.timer_ticks, outcome.max_tick_gap_ms);
  std::printf("native probes answered     %d (unanswered %d), slowest %.1f ms\n", outcome.probes,
              outcome.probes_unanswered, outcome.max_probe_ms);
  std::printf("peak resident memory       UI process %.1f MiB, web process %.1f MiB\n",
              outcome.peak_ui_kib / 1024.0, outcome.peak_web_kib / 1024.0);
  return outcome.failure ? 1 : 0;
}
