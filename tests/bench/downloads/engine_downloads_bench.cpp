// Downloads that the engine itself starts, click to file: a Blob saved by a click dispatched on
// a detached anchor, and a large attachment from a local HTTPS server, through the program's
// real window and through a bare web view whose download-started handler sets the destination
// at once (the floor), and in headless Chromium when it is on PATH. Each measurement runs in a
// fresh child process; the parent serves the attachment and samples the child's process tree,
// so that neither the server nor the sampling shows in the memory of what is measured.
//
//   engine_downloads_bench [repeats [blob MiB [attachment MiB]]]

#include <glib.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "attachment_server.hpp"
#include "chromium_download.hpp"
#include "config/app_configuration.hpp"
#include "finished_file.hpp"
#include "page_bytes.hpp"
#include "support/private_session.hpp"
#include "support/process_memory.hpp"
#include "support/program_window.hpp"
#include "support/test_home.hpp"
#include "support/webkit_helpers.hpp"
#include "tree_samples.hpp"

namespace {

using vornik::bench::TreeFigures;
using vornik::testing::TreeMemory;

constexpr const char* kBlobName = "bench.bin";
constexpr const char* kAttachmentName = "big.bin";
constexpr const char* kAttachmentPath = "/files/big.bin";
constexpr double kMiB = 1024.0 * 1024.0;

enum class Road { program, bare };
enum class Source { blob, attachment };

// These words travel to the child as arguments, and run_in_child() turns them back, reading an
// unknown one as bare or attachment. A changed name has to change there too.
const char* road_name(Road road) {
  return road == Road::program ? "program" : "bare";
}
const char* source_name(Source source) {
  return source == Source::blob ? "blob" : "attachment";
}

// The order matters: service_url() builds on the first host. The whole list goes to the server and
// to the sessions that must accept its certificate.
std::vector<std::string> service_hosts() {
  auto config = vornik::AppConfiguration::compiled_in();
  return {config.primary_service_host(), config.alternate_service_host()};
}

std::string service_url(const std::string& path) {
  return "https://" + service_hosts().at(0) + path;
}

// A Blob of incompressible bytes, made by the page itself and kept for the click.
std::string blob_page(std::uint64_t size) {
  // The Blob stays on window, so it is still there when blob_click() makes a URL for it. Making
  // the bytes falls before the click and is not in the measured time.
  return "<p>bench</p><script>(function () {" + vornik::bench::page_bytes_script(size) +
         "window.benchBlob = new Blob([bytes]);"
         "window.benchReady = true;"
         "})();</script>";
}

std::string blob_click() {
  // The anchor never joins the document, so a listener on the document cannot see this click. What
  // is measured is the download that the engine starts by itself.
  return std::string(
             "const a = document.createElement('a');"
             "a.download = '") +
         kBlobName +
         "';"
         "a.href = URL.createObjectURL(window.benchBlob);"
         "a.dispatchEvent(new MouseEvent('click'));";
}

std::string attachment_page() {
  return std::string("<a id=file href=\"") + kAttachmentPath +
         "\">file</a><script>window.benchReady = true;</script>";
}

constexpr const char* kAttachmentClick = "document.getElementById('file').click();";

std::string page_of(Source source, std::uint64_t size) {
  return source == Source::blob ? blob_page(size) : attachment_page();
}
std::string click_of(Source source) {
  return source == Source::blob ? blob_click() : kAttachmentClick;
}
std::string name_of(Source source) {
  return source == Source::blob ? kBlobName : kAttachmentName;
}

// The page as Chromium gets it: it clicks by itself, once it has settled, and says when.
std::string browser_page(Source source, std::uint64_t size) {
  // The log line comes first in the same callback as the click, so making the URL and dispatching
  // count in the time. Nothing drives Chromium's page from outside, which is why it carries its
  // own timer.
  return page_of(source, size) + "<script>setTimeout(() => { console.log('CLICK ' + Date.now()); " +
         click_of(source) + " }, 2500);</script>";
}

// ---- In the child: one measurement.

struct Usage {
  long peak_kib = 0;
  long before_kib = 0;
  // User and system time from the click to the complete file.
  double cpu_seconds = 0;
  // Lowered by the readings at the start and raised by those at the end, so it ends as the
  // difference: 120 ticks before and 150 after leave 30, or 0.3 s at 100 ticks a second.
  long long cpu_ticks = 0;
};

// Each kind of process added up over the processes of that kind.
struct Measurement {
  double seconds = 0;
  // Wall-clock microseconds, the clock by which the parent matches its tree samples. seconds comes
  // from the monotonic clock instead, which a clock adjustment cannot shift.
  gint64 click_at_us = 0;
  gint64 done_at_us = 0;
  Usage ui, web, network;
};

long long cpu_ticks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // After "pid (name)": state is the first field, utime the 12th, stime the 13th.
  auto close = text.rfind(')');
  // The name may itself hold spaces and parentheses, which is why the last one is the mark.
  // Without it the process is gone or unreadable and counts as 0.
  if (close == std::string::npos) {
    return 0;
  }
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  unsigned long long ticks = 0;
  // The state has index 0 here, so indexes 11 and 12 are user and system time. With 80 and 20
  // ticks there the result is 100.
  for (int i = 0; i < 13 && fields >> field; ++i) {
    if (i >= 11) {
      ticks += std::strtoull(field.c_str(), nullptr, 10);
    }
  }
  return static_cast<long long>(ticks);
}

// Adds to what usage already holds, so it must start out zeroed. read_usage() has to get the same
// list afterwards, or a subtracted start would have no end to match it.
void start_usage(const std::vector<pid_t>& pids, Usage* usage) {
  for (pid_t pid : pids) {
    vornik::testing::reset_peak(pid);
    usage->before_kib += vornik::testing::resident_kib(pid);
    usage->cpu_ticks -= cpu_ticks(pid);
  }
}

void read_usage(const std::vector<pid_t>& pids, Usage* usage) {
  for (pid_t pid : pids) {
    usage->peak_kib += vornik::testing::peak_kib(pid);
    usage->cpu_ticks += cpu_ticks(pid);
  }
  usage->cpu_seconds =
      static_cast<double>(usage->cpu_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// run_child() looks for this word and takes the rest of the line as the reason, so why has to stay
// on one line. The return value serves the callers as the exit code.
int say_failed(const std::string& why) {
  std::printf("FAILED %s\n", why.c_str());
  return 1;
}

// The process lists are fetched anew at each call, so processes that come or go while the page
// settles are taken into account.
long engine_resident_kib() {
  long sum = vornik::testing::resident_kib(getpid());
  for (const auto& kind :
       {vornik::testing::web_processes(), vornik::testing::network_processes()}) {
    for (pid_t pid : kind) {
      sum += vornik::testing::resident_kib(pid);
    }
  }
  return sum;
}

// The page's script leaves its garbage to a later collection, which may come seconds after:
// the click waits until the processes' memory has held within 2 MiB for a second (at most 10
// s), so that what is freed then does not pass for what the save did not need.
void wait_until_steady() {
  std::vector<long> seen;
  const gint64 give_up = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (g_get_monotonic_time() < give_up) {
    vornik::testing::run_for(std::chrono::milliseconds(100));
    seen.push_back(engine_resident_kib());
    // Ten samples about 100 ms apart make up the second. Values from 500000 to 501500 KiB spread
    // by 1500, within 2048, and end the wait; if that never happens, the measurement still goes
    // ahead after 10 s.
    if (seen.size() >= 10) {
      auto last = seen.end() - 10;
      auto [low, high] = std::minmax_element(last, seen.end());
      if (*high - *low <= 2048) {
        return;
      }
    }
  }
}

// Resets the peaks, clicks, waits for the complete file and reads the peaks.
int measure(WebKitWebView* view, Source source, const std::string& folder, std::uint64_t size) {
  if (!vornik::testing::run_until([&] {
        auto ready = vornik::testing::evaluate_json(view, "return window.benchReady === true;");
        return ready && *ready == "true";
      })) {
    return say_failed("the page did not get ready");
  }
  wait_until_steady();
  // Listed after the wait and kept, so that the readings before and after the click cover the same
  // processes.
  const std::vector<pid_t> ui = {getpid()};
  const std::vector<pid_t> webs = vornik::testing::web_processes();
  const std::vector<pid_t> networks = vornik::testing::network_processes();
  Measurement m;
  start_usage(ui, &m.ui);
  start_usage(webs, &m.web);
  start_usage(networks, &m.network);
  const std::string click = click_of(source), name = name_of(source);
  // Both clocks are read after the bookkeeping above, so its reads of /proc are not in the time.
  // The wall-clock moment is printed for the parent, which does not see the click itself.
  m.click_at_us = g_get_real_time();
  const gint64 start = g_get_monotonic_time();
  webkit_web_view_evaluate_javascript(view, click.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  gint64 checked = 0;
  bool done = vornik::testing::run_until(
      [&] {
        // A look at the folder each millisecond is enough, and leaves the loop to the work.
        gint64 now = g_get_monotonic_time();
        // checked starts at 0, so the first call looks at the folder at once.
        if (now - checked < 1000) {
          return false;
        }
        checked = now;
        // The file must have its final name and full size with nothing beside it, so a temporary
        // file still in the folder counts as unfinished. The folder therefore has to be empty
        // before the click.
        return vornik::bench::holds_only(folder, name, size);
      },
      std::chrono::seconds(120));
  m.seconds = static_cast<double>(g_get_monotonic_time() - start) / 1e6;
  m.done_at_us = g_get_real_time();
  read_usage(ui, &m.ui);
  read_usage(webs, &m.web);
  read_usage(networks, &m.network);
  // Tested only after the readings, so that peaks and CPU time are taken as close to completion as
  // possible; after a timeout they are simply not printed.
  if (!done) {
    return say_failed("no complete file under its final name within 120 s");
  }
  if (networks.empty()) {
    return say_failed("no network process found");
  }
  // Let the program tell the panel and the file manager before the window goes.
  vornik::testing::run_for(std::chrono::milliseconds(200));
  // run_child() scans exactly these twelve fields in this order: the time, the two wall-clock
  // moments, then peak, before and CPU seconds for UI, web and network.
  std::printf("OK %.4f %lld %lld %ld %ld %.3f %ld %ld %.3f %ld %ld %.3f\n", m.seconds,
              static_cast<long long>(m.click_at_us), static_cast<long long>(m.done_at_us),
              m.ui.peak_kib, m.ui.before_kib, m.ui.cpu_seconds, m.web.peak_kib, m.web.before_kib,
              m.web.cpu_seconds, m.network.peak_kib, m.network.before_kib, m.network.cpu_seconds);
  return 0;
}

struct Server {
  std::string proxy_url;
  std::string certificate_pem;
};

// Empty when the address is empty or the file is missing, unreadable or has nothing in it. The
// text is not parsed here; a certificate that cannot be used shows up later, in
// use_attachment_server().
std::optional<Server> read_server(const std::string& proxy, const std::string& pem_file) {
  std::ifstream file(pem_file);
  std::string pem((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (proxy.empty() || pem.empty()) {
    return std::nullopt;
  }
  return Server{proxy, pem};
}

int run_program(Source source, std::uint64_t size, const std::optional<Server>& server) {
  vornik::testing::ProgramWindow program;
  WebKitWebView* view = program.view();
  // Done before the load, so the session is ready for the proxy when the click asks for the
  // attachment. A Blob run has no server and leaves the session as it is.
  if (server && !vornik::bench::use_attachment_server(webkit_web_view_get_network_session(view),
                                                      server->proxy_url, server->certificate_pem,
                                                      service_hosts())) {
    return say_failed("the server's certificate cannot be read");
  }
  if (!program.load_html(page_of(source, size), program.primary_url("/bench"))) {
    return say_failed("the page did not load");
  }
  return measure(view, source, program.downloads(), size);
}

struct BareDestination {
  std::string path;
};

// What a browser does at the least: the file goes where it was told, no question, no rename.
void on_bare_download(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  const auto* destination = static_cast<const BareDestination*>(data);
  // Setting the destination inside the signal settles it before the engine has to ask for one, so
  // no time goes into that question.
  webkit_download_set_destination(download, destination->path.c_str());
}

int run_bare(Source source, std::uint64_t size, const std::optional<Server>& server) {
  const std::string home = vornik::testing::test_home();
  const std::string folder = home + "/Downloads";
  // The signal handler gets only the address of this local; it stays valid because measure()
  // returns before this function does.
  BareDestination destination{folder + "/" + name_of(source)};
  // Data and cache lie inside the test home, like the Downloads folder, so the run stays out of
  // the user's own files.
  WebKitNetworkSession* session = webkit_network_session_new((home + "/.local/share/bare").c_str(),
                                                             (home + "/.cache/bare").c_str());
  g_signal_connect(session, "download-started", G_CALLBACK(on_bare_download), &destination);
  if (server && !vornik::bench::use_attachment_server(session, server->proxy_url,
                                                      server->certificate_pem, service_hosts())) {
    return say_failed("the server's certificate cannot be read");
  }
  WebKitWebContext* context = webkit_web_context_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "network-session", session, nullptr));
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  // The page is handed over as text but under the service's address, so the relative link
  // /files/big.bin resolves to that host and its request goes to the proxy.
  webkit_web_view_load_html(view, page_of(source, size).c_str(), service_url("/bench").c_str());
  if (!vornik::testing::wait_for_load(view)) {
    return say_failed("the page did not load");
  }
  int result = measure(view, source, folder, size);
  gtk_window_destroy(GTK_WINDOW(window));
  return result;
}

// ---- In the parent: children, their trees, medians, the table.

struct Run {
  // The child's own figures beside what the parent sampled from outside over the same span from
  // click to file.
  Measurement m;
  TreeFigures tree;
};

// Runs one child to its end, sampling its process tree meanwhile.
std::optional<Run> run_child(Road road, Source source, std::uint64_t size, const Server* server,
                             const std::string& pem_file, std::string* why) {
  // Starts this same program again. Without a server these are 5 arguments, with its address and
  // certificate file 7, the two counts that main() accepts for --run.
  std::vector<std::string> args = {"/proc/self/exe", "--run", road_name(road), source_name(source),
                                   std::to_string(size)};
  if (server != nullptr) {
    args.push_back(server->proxy_url);
    args.push_back(pem_file);
  }
  // args must be complete by now: argv holds pointers into its strings, which a later push_back
  // could move.
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  GPid pid = 0;
  int out_fd = -1;
  GError* error = nullptr;
  // The pipe is not read until the child has ended, so all that the child prints must fit in the
  // pipe's buffer. More than that would block its write and keep it from exiting.
  if (!g_spawn_async_with_pipes(
          nullptr, argv.data(), nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
          nullptr, &pid, nullptr, &out_fd, nullptr, &error)) {
    *why = error->message;
    g_error_free(error);
    return std::nullopt;
  }
  vornik::bench::TreeSampler sampler(pid);
  int status = 0;
  // Longer than the child's own waits of 10 s for steady memory and 120 s for the file, so this is
  // for a child that hangs elsewhere. One killed here before it printed a result is reported with
  // status 9, the signal's number.
  const gint64 give_up = g_get_monotonic_time() + 240 * G_USEC_PER_SEC;
  for (;;) {
    sampler.poll();
    // Not reaped here: the tree is read under its id until it is gone.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      break;
    }
    if (g_get_monotonic_time() > give_up) {
      kill(pid, SIGKILL);
      break;
    }
    g_usleep(2000);
  }
  // After this the pid may be given to another process, so no sample may be taken past this point.
  waitpid(pid, &status, 0);
  g_spawn_close_pid(pid);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = read(out_fd, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
  }
  close(out_fd);
  // The last match wins, so other output before it does no harm, and 7 is the length of the word
  // with its space. A line FAILED no server given yields the reason no server given.
  auto line = out.rfind("FAILED ");
  if (line != std::string::npos) {
    *why = out.substr(line + 7, out.find('\n', line) - line - 7);
    return std::nullopt;
  }
  line = out.rfind("OK ");
  Run run;
  long long click_at = 0, done_at = 0;
  Measurement& m = run.m;
  if (line == std::string::npos ||
      std::sscanf(out.c_str() + line, "OK %lf %lld %lld %ld %ld %lf %ld %ld %lf %ld %ld %lf",
                  &m.seconds, &click_at, &done_at, &m.ui.peak_kib, &m.ui.before_kib,
                  &m.ui.cpu_seconds, &m.web.peak_kib, &m.web.before_kib, &m.web.cpu_seconds,
                  &m.network.peak_kib, &m.network.before_kib, &m.network.cpu_seconds) != 12) {
    *why = "the run ended without figures (status " + std::to_string(status) + ")";
    return std::nullopt;
  }
  m.click_at_us = click_at;
  m.done_at_us = done_at;
  // The child's two moments are on the wall clock, like those that run_chromium() passes to its
  // sampler. A run without a sample around the click is dropped whole, even though the child's own
  // figures were good.
  auto tree = sampler.figures(click_at, done_at);
  if (!tree) {
    *why = "no memory sample around the click";
    return std::nullopt;
  }
  run.tree = *tree;
  return run;
}

// values must not be empty. An even count takes the upper of the two middle ones: of 1, 2, 4, 8,
// index 2 gives 4.
double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Every figure the median of its own.
struct Figures {
  int runs = 0;
  double seconds = 0, fastest = 0, slowest = 0;
  // False for Chromium, which has only tree figures; print_row() then shows a dash in the columns
  // by process instead of a 0 that would look measured.
  bool per_process = false;
  double ui = 0, ui_added = 0, web = 0, web_added = 0, network = 0, network_added = 0;
  // UI, web and network together, the median of each run's total.
  double all_added = 0;
  double ui_cpu = 0, web_cpu = 0, network_cpu = 0;
  double tree_before = 0, tree_peak = 0, tree_added = 0;
};

// The field is worked out for each run before sorting, so an added figure is the median of the
// differences, not the difference of the medians. Peaks of 100, 200, 300 over starts of 90, 100,
// 290 add 10, 100, 10, whose median is 10, while the medians 200 and 100 would differ by 100.
template <typename T, typename F>
double median_by(const std::vector<T>& runs, F field) {
  std::vector<double> values;
  for (const T& run : runs) {
    values.push_back(field(run));
  }
  return median_of(values);
}

double mib(long kib) {
  return static_cast<double>(kib) / 1024.0;
}

// runs must hold at least one entry: the fastest and slowest are dereferenced without a check, and
// the medians index into the list.
Figures median(const std::vector<Run>& runs) {
  Figures f;
  f.runs = static_cast<int>(runs.size());
  f.per_process = true;
  f.seconds = median_by(runs, [](const Run& r) { return r.m.seconds; });
  auto [fastest, slowest] =
      std::minmax_element(runs.begin(), runs.end(),
                          [](const Run& a, const Run& b) { return a.m.seconds < b.m.seconds; });
  f.fastest = fastest->m.seconds;
  f.slowest = slowest->m.seconds;
  f.ui = median_by(runs, [](const Run& r) { return mib(r.m.ui.peak_kib); });
  f.ui_added =
      median_by(runs, [](const Run& r) { return mib(r.m.ui.peak_kib - r.m.ui.before_kib); });
  f.web = median_by(runs, [](const Run& r) { return mib(r.m.web.peak_kib); });
  f.web_added =
      median_by(runs, [](const Run& r) { return mib(r.m.web.peak_kib - r.m.web.before_kib); });
  f.network = median_by(runs, [](const Run& r) { return mib(r.m.network.peak_kib); });
  f.network_added = median_by(
      runs, [](const Run& r) { return mib(r.m.network.peak_kib - r.m.network.before_kib); });
  f.ui_cpu = median_by(runs, [](const Run& r) { return r.m.ui.cpu_seconds; });
  f.web_cpu = median_by(runs, [](const Run& r) { return r.m.web.cpu_seconds; });
  f.network_cpu = median_by(runs, [](const Run& r) { return r.m.network.cpu_seconds; });
  // Added up within a run first, because the three kinds may have their middle values in different
  // runs, and the sum of those would belong to no run.
  f.all_added = median_by(runs, [](const Run& r) {
    return mib(r.m.ui.peak_kib - r.m.ui.before_kib + r.m.web.peak_kib - r.m.web.before_kib +
               r.m.network.peak_kib - r.m.network.before_kib);
  });
  f.tree_before = median_by(runs, [](const Run& r) { return mib(r.tree.before.pss_kib); });
  f.tree_peak = median_by(runs, [](const Run& r) { return mib(r.tree.peak.pss_kib); });
  f.tree_added = median_by(
      runs, [](const Run& r) { return mib(r.tree.peak.pss_kib - r.tree.before.pss_kib); });
  return f;
}

Figures median(const std::vector<vornik::bench::BrowserFigures>& runs) {
  using Browser = vornik::bench::BrowserFigures;
  Figures f;
  f.runs = static_cast<int>(runs.size());
  f.seconds = median_by(runs, [](const Browser& r) { return r.seconds; });
  auto [fastest, slowest] =
      std::minmax_element(runs.begin(), runs.end(),
                          [](const Browser& a, const Browser& b) { return a.seconds < b.seconds; });
  f.fastest = fastest->seconds;
  f.slowest = slowest->seconds;
  f.tree_before = median_by(runs, [](const Browser& r) { return mib(r.tree.before.pss_kib); });
  f.tree_peak = median_by(runs, [](const Browser& r) { return mib(r.tree.peak.pss_kib); });
  f.tree_added = median_by(
      runs, [](const Browser& r) { return mib(r.tree.peak.pss_kib - r.tree.before.pss_kib); });
  return f;
}

void print_header() {
  std::printf("%-12s %-24s %-13s %-13s %-13s %-16s %-4s  %s\n", "", "time: median (range)",
              "UI peak (+)", "web peak (+)", "network (+)", "CPU s UI/web/net", "runs",
              "tree PSS: before -> peak (+)");
}

void print_row(const char* label, const Figures& f) {
  // Rounded first, so that a small fall shows as 0 rather than -0.
  auto whole = [](double value) { return std::round(value) + 0.0; };
  // Both numbers are rounded to whole MiB and the second keeps its sign: a peak of 312.4 with 57.6
  // added prints as 312 and +58, and a fall shows a minus.
  auto cell = [&](double peak, double added) {
    char text[32];
    std::snprintf(text, sizeof text, "%5.0f (%+4.0f)", peak, whole(added));
    return std::string(text);
  };
  char time[64], cpu[64];
  std::snprintf(time, sizeof time, "%6.3f s (%.3f-%.3f)", f.seconds, f.fastest, f.slowest);
  std::snprintf(cpu, sizeof cpu, "%.2f/%.2f/%.2f", f.ui_cpu, f.web_cpu, f.network_cpu);
  const bool own = f.per_process;
  std::string ui = own ? cell(f.ui, f.ui_added) : "    -";
  std::string web = own ? cell(f.web, f.web_added) : "    -";
  std::string network = own ? cell(f.network, f.network_added) : "    -";
  std::printf("%-12s %-24s %-13s %-13s %-13s %-16s %-4d  %5.0f -> %5.0f (%+4.0f)\n", label, time,
              ui.c_str(), web.c_str(), network.c_str(), own ? cpu : "    -", f.runs, f.tree_before,
              f.tree_peak, whole(f.tree_added));
}

// Prints its own row. Failed runs get a line each and stay out of the medians, so the runs column
// can be below repeats. The result is empty when none succeeded, which print_ratio() accepts.
std::optional<Figures> measure_children(const char* label, Road road, Source source,
                                        std::uint64_t size, int repeats, const Server* server,
                                        const std::string& pem_file) {
  std::vector<Run> runs;
  for (int i = 0; i < repeats; ++i) {
    std::string why;
    if (auto run = run_child(road, source, size, server, pem_file, &why)) {
      runs.push_back(*run);
    } else {
      std::printf("%-12s run %d failed: %s\n", label, i + 1, why.c_str());
    }
  }
  if (runs.empty()) {
    std::printf("%-12s no figures: every run failed\n", label);
    return std::nullopt;
  }
  Figures figures = median(runs);
  print_row(label, figures);
  return figures;
}

std::optional<Figures> measure_chromium(const std::string& program, Source source,
                                        std::uint64_t size, int repeats, const Server& server) {
  const char* label = "chromium";
  if (program.empty()) {
    std::printf("%-12s not measured: no chromium on PATH\n", label);
    return std::nullopt;
  }
  std::vector<vornik::bench::BrowserFigures> runs;
  for (int i = 0; i < repeats; ++i) {
    // The two paths must match the pages that main() gives the server. Unlike the children,
    // Chromium loads its page through the proxy, so it needs the server even for a Blob.
    auto run = vornik::bench::run_chromium(
        {program, service_url(source == Source::blob ? "/chromium-blob" : "/chromium-attachment"),
         server.proxy_url, name_of(source), size});
    if (run) {
      runs.push_back(run.value());
    } else {
      std::printf("%-12s run %d failed: %s\n", label, i + 1, run.error().c_str());
    }
  }
  if (runs.empty()) {
    std::printf("%-12s no figures: every run failed\n", label);
    return std::nullopt;
  }
  Figures figures = median(runs);
  print_row(label, figures);
  return figures;
}

// Divides the program's time by the other's, so below 1 the program is faster: 1.2 s against 1.5 s
// prints 0.80. A time of zero on the other side counts as no figures.
void print_ratio(const char* against, const std::optional<Figures>& ours,
                 const std::optional<Figures>& other) {
  if (ours && other && other->seconds > 0) {
    std::printf("%-12s time %.2f x %s\n", "program", ours->seconds / other->seconds, against);
  } else {
    std::printf("%-12s no ratio to %s: a side has no figures\n", "program", against);
  }
}

int run_in_child(int argc, char** argv) {
  vornik::testing::make_test_home();
  gtk_init();
  const Road road = std::string(argv[2]) == "program" ? Road::program : Road::bare;
  const Source source = std::string(argv[3]) == "blob" ? Source::blob : Source::attachment;
  const std::uint64_t size = std::strtoull(argv[4], nullptr, 10);
  std::optional<Server> server;
  if (argc == 7) {
    server = read_server(argv[5], argv[6]);
    if (!server) {
      return say_failed("no server given");
    }
  }
  // An exception becomes a FAILED line, so the parent can print a reason instead of the bare
  // status of an aborted process.
  try {
    return road == Road::program ? run_program(source, size, server)
                                 : run_bare(source, size, server);
  } catch (const std::exception& error) {
    return say_failed(error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 5 || argc == 7) && std::string(argv[1]) == "--run") {
    return run_in_child(argc, argv);
  }
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // The arguments are in MiB: the defaults of 50 and 200 make 52428800 and 209715200 bytes.
  const std::uint64_t blob_size =
      (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 50) * 1024 * 1024;
  const std::uint64_t attachment_size =
      (argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 200) * 1024 * 1024;
  // Started once for all children, which are spawned with this process's environment.
  vornik::testing::start_private_display();
  vornik::testing::start_private_session_bus();

  vornik::bench::AttachmentServer server(
      service_hosts(),
      {{"/chromium-blob", browser_page(Source::blob, blob_size)},
       {"/chromium-attachment", browser_page(Source::attachment, attachment_size)}},
      {kAttachmentPath, kAttachmentName, attachment_size});
  char pattern[] = "/tmp/vornik-bench-server-XXXXXX";
  std::string pem_folder = g_mkdtemp(pattern) != nullptr ? pattern : "";
  const std::string pem_file = pem_folder + "/certificate.pem";
  const Server served{server.proxy_url(), server.certificate_pem()};
  // The children read the certificate from the file, so a failed write counts like a server that
  // did not start. The Blob runs of the program and the bare engine still go ahead; Chromium and
  // the attachment are skipped with a note.
  const bool serving =
      server.error().empty() && !pem_folder.empty() &&
      g_file_set_contents(pem_file.c_str(), served.certificate_pem.c_str(), -1, nullptr);
  gchar* found = g_find_program_in_path("chromium");
  const std::string chromium = found != nullptr ? found : "";
  g_free(found);

  std::printf(
      "Engine downloads, click to the complete file under its final name in the Downloads\n"
      "folder (right size, no other entry left). Median of %d runs, each in a fresh process;\n"
      "%u cores.\n"
      "UI, web, network: peak RSS (VmHWM, reset at the click) of the bench's UI process, of the\n"
      "web processes and of the network process(es), each kind added up, MiB; (+) is that peak\n"
      "less the RSS just before the click. Tree PSS: the Pss of the whole process tree added\n"
      "up, sampled every %lld ms from outside: the last sample before the click -> the highest\n"
      "until the file was complete (+ the difference), MiB. Chromium has only the tree: its\n"
      "processes' peaks cannot be started afresh at its page's own click. CPU s: user and\n"
      "system time that each kind used from the click to the complete file.\n"
      "The pages are loaded as pages of the primary service host (https, default port).\n\n",
      repeats, std::thread::hardware_concurrency(),
      static_cast<long long>(vornik::bench::kSampleEveryUs / 1000));

  std::printf("A %.0f MiB Blob, a click dispatched on a detached anchor (a.download, blob: href)\n",
              static_cast<double>(blob_size) / kMiB);
  print_header();
  // The Blob is made inside the page, so these two roads need neither a server nor a certificate
  // file.
  auto blob_program =
      measure_children("program", Road::program, Source::blob, blob_size, repeats, nullptr, "");
  auto blob_bare =
      measure_children("bare engine", Road::bare, Source::blob, blob_size, repeats, nullptr, "");
  std::optional<Figures> blob_chromium;
  if (serving) {
    blob_chromium = measure_chromium(chromium, Source::blob, blob_size, repeats, served);
  } else {
    std::printf("%-12s not measured: no local server (%s)\n", "chromium", server.error().c_str());
  }
  print_ratio("bare engine", blob_program, blob_bare);
  if (blob_chromium) {
    print_ratio("chromium", blob_program, blob_chromium);
  }

  std::printf(
      "\nA %.0f MiB response with Content-Disposition: attachment from a local HTTPS server\n"
      "(made as it is sent), its link clicked in a service page\n",
      static_cast<double>(attachment_size) / kMiB);
  if (!serving) {
    std::printf("not measured: no local server (%s)\n", server.error().c_str());
  } else {
    print_header();
    auto program = measure_children("program", Road::program, Source::attachment, attachment_size,
                                    repeats, &served, pem_file);
    auto bare = measure_children("bare engine", Road::bare, Source::attachment, attachment_size,
                                 repeats, &served, pem_file);
    auto browser = measure_chromium(chromium, Source::attachment, attachment_size, repeats, served);
    print_ratio("bare engine", program, bare);
    if (browser) {
      print_ratio("chromium", program, browser);
    }
    std::printf(
        "peak RSS added beyond before the click, UI + web + network (median of each "
        "run's total):\n");
    for (const auto& [label, figures] : {std::pair{"program", program}, {"bare engine", bare}}) {
      if (figures) {
        std::printf("%-12s %+.0f MiB%s\n", label, figures->all_added,
                    label == std::string("program") ? " (goal <= 50 MiB)" : "");
      }
    }
  }
  // The certificate goes first, because g_rmdir() removes only an empty folder.
  if (!pem_folder.empty()) {
    g_remove(pem_file.c_str());
    g_rmdir(pem_folder.c_str());
  }
  return 0;
}
