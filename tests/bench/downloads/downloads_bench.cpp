// Click to file for a page-generated download, with the peak memory of this (the UI) process
// and of the web process, through the program's window and through the obvious transport (the
// base64 text posted as one string to a plain script message handler of a bare web view,
// converted with jsc_value_to_string, decoded, written). Each measurement runs in a fresh
// child process, so that one run's peak cannot hide the next one's.

#include <fcntl.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands/base64.hpp"
#include "names/shared_names.hpp"
#include "page_bytes.hpp"
#include "support/private_session.hpp"
#include "support/process_memory.hpp"
#include "support/program_window.hpp"
#include "support/test_home.hpp"
#include "support/webkit_helpers.hpp"

namespace {

using vornik::testing::peak_kib;
using vornik::testing::reset_peak;
using vornik::testing::resident_kib;
using vornik::testing::web_processes;

constexpr const char* kFileName = "bench.bin";

// A link to a Blob of incompressible bytes, made by the page itself.
std::string page_html(std::size_t size, bool naive) {
  // The Blob is built from the variable bytes that the generated script leaves in the same
  // function scope, so the fragments must stay inside one function. benchReady is set last, after
  // the href, so a click that waits for it finds the link usable.
  std::string html = "<a id=file download=\"" + std::string(kFileName) +
                     "\">file</a><script>(function () {" + vornik::bench::page_bytes_script(size) +
                     "document.getElementById('file').href ="
                     "  URL.createObjectURL(new Blob([bytes]));"
                     "window.benchReady = true;"
                     "})();</script>";
  if (naive) {
    // What a page script would do without a leaner road: the same reading, one plain post.
    html +=
        "<script>document.addEventListener('click', function (event) {"
        "  const link = event.target.closest('a[download]');"
        "  event.preventDefault();"
        "  fetch(link.getAttribute('href')).then(r => r.blob()).then(blob =>"
        "    new Promise(resolve => {"
        "      const reader = new FileReader();"
        "      reader.onload = () => resolve(String(reader.result).split(',')[1] || '');"
        "      reader.readAsDataURL(blob);"
        "    })).then(data => window.webkit.messageHandlers.naive.postMessage(data));"
        "}, true);</script>";
  }
  return html;
}

// Cancelable, so that preventDefault() in the naive page's listener keeps the engine from starting
// its own download of the link.
constexpr const char* kClick =
    "document.getElementById('file').dispatchEvent("
    "new MouseEvent('click', {bubbles: true, cancelable: true}));";

// A file that cannot be examined gives -1, distinct from an empty one at 0: run_timeline() takes 0
// bytes as the moment of creation, while -1 means not there yet.
long long file_size(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// A child prints these on one line and run_children() scans them back in the same order, so a new
// field has to be added in both places. Memory is in KiB, and the web values are the largest of
// the web processes, not their sum.
struct Measurement {
  double seconds = 0;
  long ui_kib = 0;
  long web_kib = 0;
  // Resident before the click.
  long ui_before_kib = 0;
  long web_before_kib = 0;
};

// Resets the peaks, clicks, waits for the whole file and reads the peaks.
bool measure(WebKitWebView* view, const std::string& path, std::size_t size, Measurement* out) {
  // Listed once, so that the reset and the later reading concern the same processes; a web process
  // that starts after the click is not counted.
  std::vector<pid_t> webs = web_processes();
  // The peak is a high-water mark over a process's life: without the reset, the memory used to
  // make the Blob at load would count as the save's.
  reset_peak(getpid());
  out->ui_before_kib = resident_kib(getpid());
  for (pid_t pid : webs) {
    reset_peak(pid);
    out->web_before_kib = std::max(out->web_before_kib, resident_kib(pid));
  }
  // The clock starts before the script is handed over, so its trip to the web process is part of
  // the figure. The evaluation has no callback; completion shows only in the file's size, which is
  // polled while the main loop runs.
  gint64 start = g_get_monotonic_time();
  webkit_web_view_evaluate_javascript(view, kClick, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  bool done = vornik::testing::run_until(
      [&] { return file_size(path) == static_cast<long long>(size); }, std::chrono::seconds(120));
  out->seconds = static_cast<double>(g_get_monotonic_time() - start) / 1e6;
  out->ui_kib = peak_kib(getpid());
  for (pid_t pid : webs) {
    out->web_kib = std::max(out->web_kib, peak_kib(pid));
  }
  return done;
}

// evaluate_json() gives JSON text, hence the comparison with the word true. An empty result counts
// as not ready and is asked for again.
bool wait_ready(WebKitWebView* view) {
  return vornik::testing::run_until([&] {
    auto ready = vornik::testing::evaluate_json(view, "return window.benchReady === true;");
    return ready && *ready == "true";
  });
}

// The bench page in the program's window, ready, and left a moment to settle.
bool open_bench_page(vornik::testing::ProgramWindow& program, std::size_t size) {
  if (!program.load_html(page_html(size, false), program.primary_url("/bench")) ||
      !wait_ready(program.view())) {
    return false;
  }
  // measure() takes the resident size soon after this as the state before the click, so work left
  // over from the load should be done by then.
  vornik::testing::run_for(std::chrono::milliseconds(500));
  return true;
}

// The program's window, as start-up assembles it.
int run_ours(std::size_t size) {
  vornik::testing::ProgramWindow program;
  if (!open_bench_page(program, size)) {
    return 1;
  }
  Measurement m;
  if (!measure(program.view(), program.downloads() + "/" + kFileName, size, &m)) {
    return 1;
  }
  // Let the answer reach the page before the window goes.
  vornik::testing::run_for(std::chrono::milliseconds(200));
  std::printf("%.4f %ld %ld %ld %ld\n", m.seconds, m.ui_kib, m.web_kib, m.ui_before_kib,
              m.web_before_kib);
  return 0;
}

// The timeline: stamps (performance.now(), which both script worlds of the document share)
// taken by wrappers that this bench puts around what the page script and the relay call, and
// the UI process's own stamps of the file on disk, all in ms from the click.
constexpr const char* kPageStamps =
    "window.__tl = [];"
    "const t = (n) => window.__tl.push([n, performance.now()]);"
    "const read = FileReader.prototype.readAsDataURL;"
    "FileReader.prototype.readAsDataURL = function (blob) {"
    "  t('read as data URL: start');"
    "  this.addEventListener('load', () => t('read as data URL: done'));"
    "  return read.call(this, blob);"
    "};"
    "const blob = Response.prototype.blob;"
    "Response.prototype.blob = function () {"
    "  return blob.call(this).then((b) => { t('blob fetched'); return b; });"
    "};";

// For the bridge's script world, which shares the document and its events with the page but has
// its own JavaScript globals. Its fetch wrapper therefore does not touch the page's fetch, and its
// stamps need a list of their own that run_timeline() reads separately.
std::string relay_stamps() {
  std::string part(vornik::bridge::kPartEvent), call(vornik::bridge::kCallEvent),
      reply(vornik::bridge::kReplyEvent);
  // Each fetch takes its number from n before calling the real one, so the three stamps of piece 0
  // can be told from those of piece 1 even when they overlap. A body that is not a string shows as
  // -1 units.
  return "window.__tl = [];"
         "const t = (n) => window.__tl.push([n, performance.now()]);"
         "document.addEventListener('" +
         part +
         "', () => t('part at the relay'));"
         "document.addEventListener('" +
         call +
         "', () => t('call at the relay (2 sends made)'));"
         "document.addEventListener('" +
         reply +
         "', () => t('answer to the page'));"
         "const f = window.fetch; let n = 0;"
         "window.fetch = function (url, options) {"
         "  const mine = n++;"
         "  const size = typeof options.body === 'string' ? options.body.length : -1;"
         "  t('piece ' + mine + ' fetch() called (' + size + ' units)');"
         "  const p = f.call(this, url, options);"
         "  t('piece ' + mine + ' fetch() returned');"
         "  return p.then((r) => { t('piece ' + mine + ' response'); return r; });"
         "};";
}

int run_timeline(std::size_t size) {
  vornik::testing::ProgramWindow program;
  if (!open_bench_page(program, size)) {
    return 1;
  }
  WebKitWebView* view = program.view();
  // The wrappers go in after the load and before the click, so that they are in place for the
  // first read or piece of the save.
  vornik::testing::evaluate_json(view, std::string(kPageStamps) + "return 0;");
  vornik::testing::evaluate_json_in_world(view, vornik::bridge::kBridgeWorld,
                                          relay_stamps() + "return 0;");
  // Pairs one moment on the page's clock with one on the native clock. The two readings lie apart
  // by the answer's way back, which limits how exactly native stamps line up with the page's.
  auto origin = vornik::testing::evaluate_json(view, "return performance.now();");
  gint64 origin_at = g_get_monotonic_time();
  std::string path = program.downloads() + "/" + kFileName;
  std::string click = std::string("window.__tl.push(['click', performance.now()]);") + kClick;
  webkit_web_view_evaluate_javascript(view, click.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  gint64 appeared = 0, complete = 0;
  vornik::testing::run_until(
      [&] {
        // appeared keeps the first moment the file is seen at whatever size, complete the moment
        // it has its full size. A file that turns up already whole sets both in one pass.
        long long got = file_size(path);
        if (got >= 0 && appeared == 0) {
          appeared = g_get_monotonic_time();
        }
        if (got == static_cast<long long>(size)) {
          complete = g_get_monotonic_time();
        }
        return complete != 0;
      },
      std::chrono::seconds(120));
  // The answer to the page can come after the file is whole; this gives its stamp time to land
  // before the lists are read.
  vornik::testing::run_for(std::chrono::milliseconds(300));
  auto page = vornik::testing::evaluate_json(view, "return window.__tl;");
  auto relay = vornik::testing::evaluate_json_in_world(view, vornik::bridge::kBridgeWorld,
                                                       "return window.__tl;");
  if (!origin || !page || !relay || complete == 0) {
    return 1;
  }
  // The native stamps in the page's clock: the click's evaluation was sent at origin_at.
  double base = std::strtod(origin->c_str(), nullptr);
  // Monotonic microseconds become milliseconds on the page's clock: with base 2000 and a file seen
  // 35000 µs after origin_at, the stamp is 2035.
  auto native = [&](gint64 at) { return base + static_cast<double>(at - origin_at) / 1000; };
  std::printf(
      "{\"page\":%s,\"relay\":%s,\"native\":[[\"file created\",%.3f],"
      "[\"file complete\",%.3f]]}\n",
      page->c_str(), relay->c_str(), native(appeared), native(complete));
  return 0;
}

struct NaiveTarget {
  std::string path;
};

// Runs on the UI process's main loop, which stands still while it decodes and writes. The base64
// text is a third larger than the data, about 67 MiB for 50 MiB, and lives beside the decoded
// bytes until g_free(), which is part of the peak measured for this road. Text that does not
// decode leaves no file, and measure() then runs into its time limit.
void on_naive_message(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  const auto* target = static_cast<const NaiveTarget*>(data);
  char* text = jsc_value_to_string(value);
  auto bytes = vornik::decode_base64(text);
  g_free(text);
  if (!bytes) {
    return;
  }
  int fd = open(target->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    return;
  }
  std::string_view view = bytes->view();
  // write() may take fewer bytes than it was given, so the view moves on by what went out: 10
  // bytes of which 4 were taken leave 6 for the next turn. Zero or an error ends the loop and
  // leaves the file short.
  while (!view.empty()) {
    ssize_t written = write(fd, view.data(), view.size());
    if (written <= 0) {
      break;
    }
    view.remove_prefix(static_cast<std::size_t>(written));
  }
  close(fd);
}

// A bare web view with one plain script message handler.
int run_naive(std::size_t size) {
  char pattern[] = "/tmp/vornik-bench-naive-XXXXXX";
  std::string home = g_mkdtemp(pattern);
  // The signal gets only the address of this local, so it has to stay in place while the main loop
  // can still deliver a message.
  NaiveTarget target{home + "/" + kFileName};
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Connected before the name is registered, so that no message can arrive in between without a
  // listener. The detail after the colons must match the handler name that the page posts to.
  g_signal_connect(content, "script-message-received::naive", G_CALLBACK(on_naive_message),
                   &target);
  webkit_user_content_manager_register_script_message_handler(content, "naive", nullptr);
  WebKitWebContext* context = webkit_web_context_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  webkit_web_view_load_html(view, page_html(size, true).c_str(), "https://bench.test/");
  if (!vornik::testing::wait_for_load(view) || !wait_ready(view)) {
    return 1;
  }
  vornik::testing::run_for(std::chrono::milliseconds(500));
  Measurement m;
  bool done = measure(view, target.path, size, &m);
  gtk_window_destroy(GTK_WINDOW(window));
  std::string command = "rm -rf '" + home + "'";
  (void)std::system(command.c_str());
  if (!done) {
    return 1;
  }
  std::printf("%.4f %ld %ld %ld %ld\n", m.seconds, m.ui_kib, m.web_kib, m.ui_before_kib,
              m.web_before_kib);
  return 0;
}

#ifdef CHROMIUM_PROGRAM
// The same page in headless Chromium, which saves the Blob through its own download: the time
// from the page's click (its clock, printed to the log) to all the bytes on disk under the
// temporary name, and to the file under its own name. Memory is not measured there.
struct BrowserTimes {
  double bytes_seconds = -1;
  double named_seconds = -1;
};

// Empty when the browser cannot be started, when the file did not get its own name within 50 s or
// when the log has no click. The page is opened from disk, so this needs no server.
std::optional<BrowserTimes> run_chromium(std::size_t mib) {
  char pattern[] = "/tmp/vornik-bench-chromium-XXXXXX";
  std::string dir = g_mkdtemp(pattern);
  std::string home = dir + "/home";
  g_mkdir_with_parents((home + "/Downloads").c_str(), 0755);
  std::size_t size = mib * 1024 * 1024;
  std::string html = page_html(size, false) +
                     "<script>setTimeout(() => { console.log('CLICK ' + Date.now());"
                     "document.getElementById('file').click(); }, 1500);</script>";
  g_file_set_contents((dir + "/page.html").c_str(), html.c_str(), -1, nullptr);
  std::string log = dir + "/log";
  // exec replaces the shell with timeout, so pid is timeout's own and the SIGTERM below reaches
  // it; timeout passes the signal on to the browser. Its 60 s are a backstop behind the loop's 50
  // s deadline.
  std::string command =
      "HOME='" + home + "' exec timeout 60 '" CHROMIUM_PROGRAM "' --headless=new" +
      (geteuid() == 0 ? " --no-sandbox" : "") + " --disable-gpu --user-data-dir='" + dir +
      "/profile' --enable-logging=stderr --v=0 'file://" + dir + "/page.html' > '" + log + "' 2>&1";
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  GPid pid = 0;
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                     nullptr, &pid, nullptr)) {
    return std::nullopt;
  }
  gint64 bytes_at = 0, named_at = 0;
  gint64 deadline = g_get_monotonic_time() + 50 * G_USEC_PER_SEC;
  while (named_at == 0 && g_get_monotonic_time() < deadline) {
    if (GDir* downloads = g_dir_open((home + "/Downloads").c_str(), 0, nullptr)) {
      while (const char* name = g_dir_read_name(downloads)) {
        // An entry of the full size under another name sets bytes_at, which keeps its first value,
        // and leaves the search going; under kFileName it sets named_at too. A whole temporary
        // file seen 1.20 s after the click and its rename at 1.25 s give exactly those two
        // figures.
        if (file_size(home + "/Downloads/" + name) == static_cast<long long>(size)) {
          gint64 now = g_get_real_time();
          bytes_at = bytes_at != 0 ? bytes_at : now;
          named_at = std::string(name) == kFileName ? now : 0;
        }
      }
      g_dir_close(downloads);
    }
    g_usleep(2000);
  }
  g_usleep(300000);
  kill(pid, SIGTERM);
  g_spawn_close_pid(pid);
  waitpid(pid, nullptr, 0);
  gchar* text = nullptr;
  g_file_get_contents(log.c_str(), &text, nullptr, nullptr);
  std::string output = text != nullptr ? text : "";
  g_free(text);
  std::string remove = "rm -rf '" + dir + "'";
  (void)std::system(remove.c_str());
  auto at = output.find("CLICK ");
  if (at == std::string::npos || named_at == 0) {
    return std::nullopt;
  }
  // Both clocks count from the epoch, the page's in ms and the native one in µs: 1700000002000000
  // / 1000 less a click at 1700000000500 is 1500 ms, so 1.5 s.
  double click_ms = std::strtod(output.c_str() + at + 6, nullptr);
  return BrowserTimes{(static_cast<double>(bytes_at) / 1000 - click_ms) / 1000,
                      (static_cast<double>(named_at) / 1000 - click_ms) / 1000};
}
#endif

// Starts this same program again with --run, one child after another so that they do not compete.
// A run that cannot start, exits with an error or prints fewer than five figures is reported and
// left out, so the result may be shorter than repeats, or empty.
std::vector<Measurement> run_children(const char* kind, std::size_t mib, int repeats) {
  std::vector<Measurement> results;
  for (int i = 0; i < repeats; ++i) {
    std::string size = std::to_string(mib);
    const char* argv[] = {"/proc/self/exe", "--run", kind, size.c_str(), nullptr};
    char* out = nullptr;
    int status = 0;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDERR_TO_DEV_NULL,
                      nullptr, nullptr, &out, nullptr, &status, &error)) {
      std::fprintf(stderr, "cannot run %s: %s\n", kind, error->message);
      g_error_free(error);
      continue;
    }
    Measurement m;
    if (status == 0 && std::sscanf(out, "%lf %ld %ld %ld %ld", &m.seconds, &m.ui_kib, &m.web_kib,
                                   &m.ui_before_kib, &m.web_before_kib) == 5) {
      results.push_back(m);
    } else {
      std::fprintf(stderr, "%s %zu MiB: run %d failed\n", kind, mib, i + 1);
    }
    g_free(out);
  }
  return results;
}

// runs must not be empty. Each field gets the middle of its own sorted values, so one row can mix
// figures of different runs. An even count takes the upper of the two middle ones: of 2, 3, 5, 9,
// index 4 / 2 = 2 gives 5.
Measurement median(std::vector<Measurement> runs) {
  auto middle = [&](auto field) {
    std::vector<double> values;
    for (const auto& m : runs) {
      values.push_back(static_cast<double>(m.*field));
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  Measurement m;
  m.seconds = middle(&Measurement::seconds);
  m.ui_kib = static_cast<long>(middle(&Measurement::ui_kib));
  m.web_kib = static_cast<long>(middle(&Measurement::web_kib));
  m.ui_before_kib = static_cast<long>(middle(&Measurement::ui_before_kib));
  m.web_before_kib = static_cast<long>(middle(&Measurement::web_before_kib));
  return m;
}

void print_row(const char* label, std::size_t mib, const Measurement& m) {
  std::printf(
      "%-8s %4zu MiB  %7.3f s  UI %6.0f MiB  web %6.0f MiB  sum %6.0f MiB"
      "   (before the click: UI %4.0f, web %4.0f)\n",
      label, mib, m.seconds, m.ui_kib / 1024.0, m.web_kib / 1024.0, (m.ui_kib + m.web_kib) / 1024.0,
      m.ui_before_kib / 1024.0, m.web_before_kib / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--run") {
    // The test home comes before gtk_init(), because GLib remembers the user's folders once it has
    // looked them up.
    vornik::testing::make_test_home();
    gtk_init();
    std::size_t size = std::strtoul(argv[3], nullptr, 10) * 1024 * 1024;
    std::string kind = argv[2];
    return kind == "ours"       ? run_ours(size)
           : kind == "timeline" ? run_timeline(size)
                                : run_naive(size);
  }
  // downloads_bench --timeline [MiB]: one run's stamps along the road, in ms from the click.
  if (argc >= 2 && std::string(argv[1]) == "--timeline") {
    vornik::testing::start_private_display();
    vornik::testing::start_private_session_bus();
    std::string mib = argc > 2 ? argv[2] : "50";
    const char* child[] = {"/proc/self/exe", "--run", "timeline", mib.c_str(), nullptr};
    char* out = nullptr;
    int status = 0;
    if (!g_spawn_sync(nullptr, const_cast<char**>(child), nullptr, G_SPAWN_STDERR_TO_DEV_NULL,
                      nullptr, nullptr, &out, nullptr, &status, nullptr) ||
        status != 0) {
      std::fprintf(stderr, "the timeline run failed\n");
      return 1;
    }
    std::fputs(out, stdout);
    g_free(out);
    return 0;
  }
  // downloads_bench [repeats [MiB...]]
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // Started once in the parent; the children are spawned with its environment and do not start
  // their own.
  vornik::testing::start_private_display();
  vornik::testing::start_private_session_bus();
  std::printf(
      "Click to file on disk; peak resident memory (VmHWM) of the UI process and of the\n"
      "web process during the save. Median of %d runs, each in a fresh process.\n\n",
      repeats);
  std::vector<std::size_t> sizes;
  for (int i = 2; i < argc; ++i) {
    sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  }
  if (sizes.empty()) {
    sizes = {10, 50};
  }
  for (std::size_t mib : sizes) {
    auto naive_runs = run_children("naive", mib, repeats);
    auto our_runs = run_children("ours", mib, repeats);
    // median() needs at least one run, and the ratio below needs both roads, so a size with one
    // side missing is skipped whole.
    if (naive_runs.empty() || our_runs.empty()) {
      std::printf("%zu MiB: no figures\n", mib);
      continue;
    }
    Measurement naive = median(naive_runs);
    Measurement ours = median(our_runs);
    print_row("naive", mib, naive);
    print_row("ours", mib, ours);
#ifdef CHROMIUM_PROGRAM
    // The two times are sorted apart, so their medians may come from different runs. Without a
    // successful run the row is left out.
    std::vector<double> bytes, named;
    for (int i = 0; i < repeats; ++i) {
      if (auto times = run_chromium(mib)) {
        bytes.push_back(times->bytes_seconds);
        named.push_back(times->named_seconds);
      }
    }
    if (!bytes.empty()) {
      std::sort(bytes.begin(), bytes.end());
      std::sort(named.begin(), named.end());
      std::printf(
          "%-8s %4zu MiB  %7.3f s  to all bytes on disk (temporary name); %.3f s to "
          "the file's own name\n",
          "chromium", mib, bytes[bytes.size() / 2], named[named.size() / 2]);
    }
#endif
    // UI and web are added before dividing: 300 + 200 MiB against 800 + 400 MiB is 500 / 1200,
    // printed as 0.42. Below 1 the program does better.
    std::printf(
        "%-8s %4zu MiB  time %.2f x naive (goal <= 0.75), memory %.2f x naive (goal <= "
        "0.50)\n\n",
        "ratio", mib, ours.seconds / naive.seconds,
        static_cast<double>(ours.ui_kib + ours.web_kib) /
            static_cast<double>(naive.ui_kib + naive.web_kib));
  }
  return 0;
}
