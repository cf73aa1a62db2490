#include "support/private_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vornik::testing {
namespace {

std::vector<pid_t>& children() {
  static auto* pids = new std::vector<pid_t>;
  return *pids;
}

// Never destroyed: the exit handler that uses it may run after static destructors.
std::vector<std::string>& config_files() {
  static auto* files = new std::vector<std::string>;
  return *files;
}

void stop_children() {
  for (pid_t pid : children()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  children().clear();
  for (const auto& file : config_files()) {
    unlink(file.c_str());
  }
  config_files().clear();
}

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "private session: %s: %s\n", what, std::strerror(errno));
  std::abort();
}

// Runs argv with its stdout on a pipe and returns the first line it writes there.
std::string spawn_and_read_line(std::vector<std::string> argv, const char* what) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    die("pipe");
  }
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    die("fork");
  }
  if (pid == 0) {
    // The servers must not outlive the test process, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
      _exit(1);
    }
    dup2(fds[1], 3);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    // Services that the bus starts inherit this, and may outlive the test process by a while;
    // holding the test's own output open, they would keep a test runner waiting on it.
    dup2(null_fd, 2);
    std::vector<char*> args;
    for (auto& arg : argv) {
      args.push_back(arg.data());
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  if (children().empty()) {
    std::atexit(stop_children);
  }
  children().push_back(pid);
  std::string line;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') {
    line.push_back(c);
  }
  close(fds[0]);
  if (line.empty()) {
    std::fprintf(stderr, "private session: %s did not start\n", what);
    std::abort();
  }
  return line;
}

std::string& bus_address() {
  static std::string address;
  return address;
}

}  // namespace

void start_private_display() {
  std::string display = spawn_and_read_line(
      {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten", "tcp", "-noreset"},
      "Xvfb");
  setenv("DISPLAY", (":" + display).c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  unsetenv("WAYLAND_DISPLAY");
}

// A session bus that starts only the services of the user's own data folder: the system's
// (desktop portals, accessibility) would be started by GTK on every test and outlive it.
std::string write_bus_config() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string services =
      data_home != nullptr && *data_home != '\0'
          ? std::string(data_home)
          : std::string(home != nullptr ? home : "/nonexistent") + "/.local/share";
  services += "/dbus-1/services";
  char path[] = "/tmp/vornik-test-bus-XXXXXX.conf";
  int fd = mkstemps(path, 5);
  if (fd < 0) {
    die("bus configuration");
  }
  std::string config =
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
      "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
      "<auth>EXTERNAL</auth><servicedir>" +
      services +
      "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
      "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
      "</busconfig>\n";
  bool written = write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
  close(fd);
  if (!written) {
    die("bus configuration");
  }
  config_files().push_back(path);
  return path;
}

void start_private_session_bus() {
  // Written afresh each time: the services folder may differ between calls.
  const std::string config = write_bus_config();
  bus_address() = spawn_and_read_line(
      {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=3"},
      "dbus-daemon");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus_address().c_str(), 1);
}

const std::string& private_bus_address() {
  return bus_address();
}

}  // namespace vornik::testing
