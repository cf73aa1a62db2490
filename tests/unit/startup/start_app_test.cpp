/*
 * Drives start_app with a FakeAssembly that notes each step and whose shell runs the stored set-up
 * step against fake services. Optional error texts inject a failure at the build, at the shell's
 * run or at window creation, and the tests read the exit code and the captured stderr. The last
 * two tests call build_context_on_worker directly and look at its thread, its stack size and the
 * way a builder's error comes back.
 */
#include <pthread.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/run_app.hpp"
#include "support/fake_services.hpp"

namespace vornik {
namespace {

using ::testing::ElementsAre;

// An assembly whose shell runs the set-up step against the fake services.
class FakeAssembly : public shell::Assembly {
 public:
  void register_url_opener(shell::UrlOpenerOptions options) override {
    // The suffix appears only if a listener was supplied, so the expected step list also proves
    // that start_app passes one.
    steps.push_back(options.link_click_listener ? "opener+listener" : "opener");
  }
  void register_url_scheme_service() override { steps.push_back("url-scheme"); }
  void set_command_handler(shell::CommandHandler handler) override {
    steps.push_back("handler");
    command_handler = std::move(handler);
  }
  void set_setup(shell::SetupStep step) override {
    steps.push_back("setup");
    // Kept for later: the step runs inside Shell::run, after the build, and not at registration.
    setup = std::move(step);
  }
  Result<std::unique_ptr<shell::BuiltShell>, std::string> build(
      const AppContext& context) override {
    steps.push_back("build");
    if (build_error) {
      return fail(*build_error);
    }
    return std::unique_ptr<shell::BuiltShell>(std::make_unique<Shell>(*this, context));
  }

  // Refers back to the assembly, which must therefore outlive it. The window error is copied in
  // the constructor, so a test has to set it before start_app builds the shell.
  struct Shell : shell::BuiltShell {
    Shell(FakeAssembly& assembly, const AppContext& context)
        : assembly_(assembly), services_(context) {
      services_.create_window_error = assembly.window_error;
    }
    Result<int, shell::RunError> run() override {
      assembly_.steps.push_back("run");
      // Checked before the set-up step, so a shell that fails to start never creates a window.
      if (assembly_.run_error) {
        return fail(shell::RunError{shell::RunError::Stage::Shell, *assembly_.run_error});
      }
      auto result = assembly_.setup(services_.handle());
      if (!result) {
        // The stage decides the wording start_app prints: Setup leads to "Failed to setup app:",
        // Shell to "error while running Vornik:".
        return fail(shell::RunError{shell::RunError::Stage::Setup, result.error()});
      }
      // The services live inside the shell, which build hands over to its caller, so the count is
      // copied to where the test can still read it.
      assembly_.windows_made = services_.created.size();
      return 0;
    }
    FakeAssembly& assembly_;
    testing::FakeServices services_;
  };

  std::vector<std::string> steps;
  shell::CommandHandler command_handler;
  shell::SetupStep setup;
  std::optional<std::string> build_error;
  std::optional<std::string> run_error;
  std::optional<std::string> window_error;
  std::size_t windows_made = 0;
};

TEST(StartApp, AssemblesInOrderBuildsAndRuns) {
  FakeAssembly assembly;
  EXPECT_EQ(start_app(assembly), 0);
  EXPECT_THAT(assembly.steps,
              ElementsAre("opener+listener", "url-scheme", "handler", "setup", "build", "run"));
  EXPECT_EQ(assembly.windows_made, 1u);
}

TEST(StartApp, FailedShellBuildStopsWithItsTextAnd101) {
  FakeAssembly assembly;
  assembly.build_error = "a service failed to initialise";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start_app(assembly), 101);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "error while running Vornik: a service failed to initialise\n");
  // The exit code alone would not show that a failed build keeps the shell from being run.
  EXPECT_THAT(assembly.steps, ::testing::Not(::testing::Contains("run")));
}

TEST(StartApp, ShellFailingWhenItStartsStopsWithTheShellTextAnd101) {
  FakeAssembly assembly;
  assembly.run_error = "the session bus refused the name";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start_app(assembly), 101);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "error while running Vornik: the session bus refused the name\n");
}

TEST(StartApp, FailedSetupStopsWithItsText) {
  FakeAssembly assembly;
  assembly.window_error = "the window could not be made";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start_app(assembly), 101);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Failed to setup app: the window could not be made\n");
}

TEST(StartApp, ConfigurationIsBuiltOnAWorkerWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  pthread_t builder{};
  auto result = build_context_on_worker([&]() -> Result<AppContext, std::string> {
    // This and stack_size are written on the worker and read after the call, which relies on
    // build_context_on_worker returning only once the builder has finished.
    builder = pthread_self();
    pthread_attr_t attributes;
    // Reads the attributes of the running thread, so the size checked is the one really in force.
    // The call fills attributes with resources of its own, hence the destroy below.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    return build_app_context(AppConfiguration::compiled_in());
  });
  ASSERT_TRUE(result.ok());
  // The results are nested: the inner one is what the builder returned, and it may be read only
  // when the outer one is ok.
  ASSERT_TRUE(result.value().ok());
  EXPECT_FALSE(pthread_equal(builder, pthread_self()));
  EXPECT_EQ(stack_size, 8u * 1024 * 1024);
}

TEST(StartApp, ConfigurationFailureOnTheWorkerIsPassedBack) {
  auto result = build_context_on_worker(
      []() -> Result<AppContext, std::string> { return fail(std::string("bad pattern")); });
  // A builder's failure leaves the outer result ok and shows up only in the inner one, with its
  // text unchanged.
  ASSERT_TRUE(result.ok());
  ASSERT_FALSE(result.value().ok());
  EXPECT_EQ(result.value().error(), "bad pattern");
}

}  // namespace
}  // namespace vornik
