/*
 * Runs one download in a headless Chromium with a throwaway home and profile and turns it into
 * seconds and memory figures. The browser is spawned into its own process group, then a loop
 * samples its process tree and looks at the download folder until the file is complete, the
 * browser has exited or 60 seconds are up. The browser is ended before its log is read, and the
 * folder is removed after that. The click moment from the log, set against the wall-clock moment
 * of completion, gives the time and the window for the memory samples.
 */
#include "chromium_download.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "finished_file.hpp"

namespace vornik::bench {
namespace {

constexpr gint64 kGiveUpUs = 60 * G_USEC_PER_SEC;

std::string read_text(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Its own process group, so that the whole browser can be ended at once.
void own_group(gpointer) {
  setpgid(0, 0);
}

// The browser ends its own helpers; what is left of the group after it goes is killed.
void end_browser(GPid pid, bool exited) {
  if (!exited) {
    kill(pid, SIGTERM);
    // Up to 250 waits of 20 ms, 5 s in all, for the leader to go. The group id is the leader's
    // pid, so the negative pid below reaches helpers that outlive it; the last waitpid reaps the
    // leader if the loop did not.
    for (int i = 0; i < 250 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
      g_usleep(20 * 1000);
    }
  }
  g_usleep(200 * 1000);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
}

}  // namespace

Result<BrowserFigures, std::string> run_chromium(const BrowserDownload& download) {
  char pattern[] = "/tmp/vornik-bench-chromium-XXXXXX";
  if (g_mkdtemp(pattern) == nullptr) {
    return fail(std::string("no temporary folder"));
  }
  const std::string dir = pattern;
  const std::string home = dir + "/home", downloads = home + "/Downloads";
  const std::string profile = dir + "/profile", log = dir + "/log";
  std::filesystem::create_directories(downloads);
  std::filesystem::create_directories(profile + "/Default");
  std::ofstream(profile + "/Default/Preferences")
      << "{\"download\":{\"default_directory\":\"" << downloads
      << "\",\"prompt_for_download\":false,\"directory_upgrade\":true}}";

  std::vector<std::string> args = {download.program, "--headless=new"};
  if (geteuid() == 0) {
    args.push_back("--no-sandbox");
  }
  for (const char* flag : {"--disable-gpu", "--no-first-run", "--disable-background-networking",
                           "--disable-component-update", "--disable-sync", "--disable-quic",
                           "--ignore-certificate-errors", "--enable-logging=stderr", "--v=0"}) {
    args.push_back(flag);
  }
  args.push_back("--user-data-dir=" + profile);
  args.push_back("--proxy-server=" + download.proxy_url);
  args.push_back(download.page_url);
  std::vector<char*> argv;
  // argv borrows the strings' buffers, so args must not change from here until the spawn.
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  gchar** envp = g_environ_setenv(g_get_environ(), "HOME", home.c_str(), TRUE);

  int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int null_fd = open("/dev/null", O_WRONLY);
  GPid pid = 0;
  GError* error = nullptr;
  // Standard error becomes the log because --enable-logging=stderr sends the page's console there.
  // The child is left unreaped for the waitid and waitpid calls below.
  bool started = g_spawn_async_with_pipes_and_fds(
      nullptr, argv.data(), envp, G_SPAWN_DO_NOT_REAP_CHILD, own_group, nullptr, -1, null_fd,
      log_fd, nullptr, nullptr, 0, &pid, nullptr, nullptr, nullptr, &error);
  g_strfreev(envp);
  close(log_fd);
  close(null_fd);
  auto clean = [&] { std::filesystem::remove_all(dir); };
  if (!started) {
    std::string why = error != nullptr ? error->message : "cannot start";
    g_clear_error(&error);
    clean();
    return fail(why);
  }

  TreeSampler sampler(pid);
  gint64 complete_at = 0;
  bool exited = false;
  const gint64 give_up = g_get_real_time() + kGiveUpUs;
  while (complete_at == 0 && !exited && g_get_real_time() < give_up) {
    sampler.poll();
    if (holds_only(downloads, download.file_name, download.size)) {
      complete_at = g_get_real_time();
    }
    // Not reaped here: its id must stay its own until the group is ended.
    siginfo_t info{};
    exited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             info.si_pid == pid;
    g_usleep(2000);
  }
  sampler.poll();
  end_browser(pid, exited);
  std::string output = read_text(log);
  clean();
  if (complete_at == 0) {
    return fail(std::string("no complete file within 60 s"));
  }
  auto at = output.find("CLICK ");
  if (at == std::string::npos) {
    return fail(std::string("the page's click is not in the log"));
  }
  // Date.now() counts milliseconds since the epoch and g_get_real_time() microseconds, hence the
  // factor: CLICK 1700000000500 becomes 1700000000500000, and completion at 1700000002000000 gives
  // 1.5 s. Offset 6 skips the word and its space, and strtod stops after the number.
  auto click_at = static_cast<gint64>(std::strtod(output.c_str() + at + 6, nullptr) * 1000);
  auto tree = sampler.figures(click_at, complete_at);
  if (!tree) {
    return fail(std::string("no memory sample around the click"));
  }
  return BrowserFigures{static_cast<double>(complete_at - click_at) / 1e6, *tree};
}

}  // namespace vornik::bench
