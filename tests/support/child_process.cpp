#include "support/child_process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace vornik::testing {

std::string in_child(const std::function<std::string()>& body, ChildExit exit) {
  int fds[2];
  if (pipe(fds) != 0) {
    return "pipe failed";
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return "fork failed";
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string out = body();
    const ssize_t ignored = write(fds[1], out.data(), out.size());
    (void)ignored;
    if (exit == ChildExit::through_exit_handlers) {
      std::exit(0);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed";
}

}  // namespace vornik::testing
