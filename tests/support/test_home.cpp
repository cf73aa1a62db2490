/*
 * Builds a throwaway home folder and points the process's environment at it, so that opening a URL
 * runs a small script that appends the URL to a log. The desktop entry names the script, and
 * mimeapps.list makes that entry the default for four schemes. The folder's path is kept in one
 * process-wide string, which the accessors, the log path and the clean-up at exit all read.
 */
#include "support/test_home.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vornik::testing {
namespace {

std::string& home_folder() {
  // Never destroyed, so the path can still be read by the exit handler, whatever the order of
  // static destruction.
  static auto* path = new std::string;
  return *path;
}

void write_file(const std::string& path, const std::string& text, bool executable = false) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // mode changes.
  std::ofstream(path) << text;
  if (executable) {
    chmod(path.c_str(), 0755);
  }
}

void remove_home() {
  // With an error code remove_all reports failure without throwing; an exception leaving an exit
  // handler would terminate the process.
  std::error_code ignored;
  std::filesystem::remove_all(home_folder(), ignored);
}

}  // namespace

void make_test_home(HomeVariable home) {
  if (!home_folder().empty()) {
    throw std::logic_error("a test process has one home");
  }
  char pattern[] = "/tmp/vornik-test-home-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    throw std::runtime_error("cannot make a temporary home");
  }
  // This has to come before handed_out_log() is used below, since the log's path is built from it.
  home_folder() = pattern;
  std::atexit(remove_home);
  const std::string& path = home_folder();
  const std::string config = path + "/.config";
  const std::string data = path + "/.local/share";
  const std::string applications = data + "/applications";
  for (const std::string& folder : {path + "/Downloads", config, applications}) {
    std::filesystem::create_directories(folder);
  }
  write_file(path + "/record-url",
             "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + handed_out_log() + "'\n", true);
  write_file(applications + "/recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + path +
                 "/record-url %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;"
                 "x-scheme-handler/mailto;x-scheme-handler/tel;\nNoDisplay=true\n");
  write_file(config + "/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
             "x-scheme-handler/http=recorder.desktop\nx-scheme-handler/mailto=recorder.desktop\n"
             "x-scheme-handler/tel=recorder.desktop\n");
  if (home == HomeVariable::set) {
    setenv("HOME", path.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CACHE_HOME", (path + "/.cache").c_str(), 1);
  // The user's own mimeapps.list outranks the system's defaults.
  setenv("XDG_CONFIG_DIRS", (path + "/no-system-config").c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  // Desktop portals have nothing to serve in a test session and only slow it down.
  setenv("GDK_DEBUG", "no-portals", 1);
}

const std::string& test_home() {
  return home_folder();
}

std::string handed_out_log() {
  return home_folder() + "/handed-out.log";
}

}  // namespace vornik::testing
