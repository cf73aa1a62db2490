#pragma once

// A temporary HOME like a user's, for a test process: the usual folders, and default handlers
// for https, http, mailto and tel that record the URLs they are given. It is made and put in the
// environment while the process still has one thread (the environment is not safe to change
// once GLib's threads may read it), and removed when the process ends.

#include <string>

namespace vornik::testing {

enum class HomeVariable { set, unset };

// Makes the folder and sets XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and, unless told
// otherwise, HOME to it. Call before GTK starts, at most once a process.
void make_test_home(HomeVariable home = HomeVariable::set);

// The folder made above; empty when none was.
const std::string& test_home();

// The file the recording handlers append each URL to, one a line.
std::string handed_out_log();

}  // namespace vornik::testing
