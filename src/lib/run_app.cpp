/*
 * Takes the program from an assembly to its exit status. start_app() registers services and
 * handlers, has the context built on a worker thread, then builds the shell on that context and
 * runs it. A stage that fails prints its error to standard error and returns kFatalStatus, and no
 * later stage is tried.
 */
#include "lib/run_app.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "commands/command_handler.hpp"
#include "lib/fatal_texts.hpp"
#include "lib/setup_app.hpp"

namespace vornik {
namespace {

constexpr std::size_t kWorkerStackSize = 8 * 1024 * 1024;

// Lives on the stack of build_context_on_worker(), which joins the thread before it returns, so
// both pointers stay valid for the worker. The result is empty until the worker fills it and may
// be read only after the join.
struct WorkerJob {
  const std::function<Result<AppContext, std::string>()>* build;
  std::optional<Result<AppContext, std::string>> result;
};

void* run_worker(void* data) {
  auto* job = static_cast<WorkerJob*>(data);
  job->result.emplace((*job->build)());
  return nullptr;
}

void print_line(std::string_view text) {
  std::cerr << text << std::endl;
}

}  // namespace

Result<Result<AppContext, std::string>, std::string> build_context_on_worker(
    const std::function<Result<AppContext, std::string>()>& build) {
  WorkerJob job{&build, std::nullopt};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    return fail(std::string(texts::kThreadFailed));
  }
  pthread_t thread;
  // The stack size must be set before the thread is created; if setting it fails, no thread is
  // started and there is none to join.
  bool started = pthread_attr_setstacksize(&attributes, kWorkerStackSize) == 0 &&
                 pthread_create(&thread, &attributes, run_worker, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    return fail(std::string(texts::kThreadFailed));
  }
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

void assemble_app(shell::Assembly& assembly) {
  assembly.register_url_opener(shell::UrlOpenerOptions{.link_click_listener = true});
  // setup_app() fails when this service is missing.
  assembly.register_url_scheme_service();
  assembly.set_command_handler(handle_command);
  assembly.set_setup(setup_app);
}

int start_app(shell::Assembly& assembly) {
  assemble_app(assembly);

  auto built =
      build_context_on_worker([] { return build_app_context(AppConfiguration::compiled_in()); });
  if (!built) {
    print_line(built.error());
    return texts::kFatalStatus;
  }
  if (!built.value()) {
    print_line(std::string(texts::kConfigurationFailed) + built.value().error());
    return texts::kFatalStatus;
  }
  // Declared before the shell and so destroyed after it.
  const AppContext context = std::move(built.value()).value();

  auto shell = assembly.build(context);
  if (!shell) {
    print_line(std::string(texts::kShellBuildFailed) + context.config.product_name() + ": " +
               shell.error());
    return texts::kFatalStatus;
  }
  auto status = shell.value()->run();
  // Failures of this stage share their text with a failed build; those of any other stage get the
  // set-up text below.
  if (!status && status.error().stage == shell::RunError::Stage::Shell) {
    print_line(std::string(texts::kShellBuildFailed) + context.config.product_name() + ": " +
               status.error().text);
    return texts::kFatalStatus;
  }
  if (!status) {
    print_line(std::string(texts::kSetupFailed) + status.error().text);
    return texts::kFatalStatus;
  }
  return status.value();
}

}  // namespace vornik
