// The Storage API in the program's window: a service page learns its quota and has its storage
// kept for good; no other page is promised that. Nobody is asked.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::is_question;
using testing::ProgramWindow;

TEST(Storage, AServicePageLearnsItsQuota) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>x</p>", program.primary_url("/")));
  auto got = testing::evaluate_json(program.view(),
                                    "const e = await navigator.storage.estimate();"
                                    "return [typeof e.quota, e.quota > 0, typeof e.usage];");
  EXPECT_EQ(got, R"(["number",true,"number"])");
}

struct PersistCase {
  const char* name;
  std::string (*page)(const ProgramWindow& program);
  // persist(), then persisted()
  const char* page_gets;
};

void PrintTo(const PersistCase& row, std::ostream* out) {
  *out << row.name;
}

class Persist : public ::testing::TestWithParam<PersistCase> {};

TEST_P(Persist, IsGrantedToServicePagesOnly) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>x</p>", GetParam().page(program)));
  auto got = testing::evaluate_json(
      program.view(),
      "const before = await navigator.storage.persisted();"
      "return [before, await navigator.storage.persist(), await navigator.storage.persisted()];");
  EXPECT_EQ(got, GetParam().page_gets);
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Persist,
    // Another site's pages never show in the window; a page of the service's host on another
    // port does, and is not a service page.
    ::testing::Values(
        PersistCase{"primary_service_host",
                    [](const ProgramWindow& program) { return program.primary_url("/coach"); },
                    "[true,true,true]"},
        PersistCase{"alternate_service_host",
                    [](const ProgramWindow& program) { return program.alternate_url("/"); },
                    "[true,true,true]"},
        PersistCase{"service_host_on_another_port",
                    [](const ProgramWindow& program) {
                      return "https://" + program.context().config.primary_service_host() +
                             ":8443/";
                    },
                    "[false,false,false]"}),
    [](const auto& row) { return std::string(row.param.name); });

struct FrameCase {
  const char* name;
  const char* attributes;
  const char* frame_gets;
};

void PrintTo(const FrameCase& row, std::ostream* out) {
  *out << row.name;
}

class PersistInFrame : public ::testing::TestWithParam<FrameCase> {};

// A frame of the page's origin shares its storage and its answer; a frame of another origin is
// told false.
TEST_P(PersistInFrame, HasThePagesAnswerOnlyWhenOfThePagesOrigin) {
  const char* const frame_script =
      "<script>(navigator.storage ? navigator.storage.persist() : Promise.resolve('none')).then("
      "r => parent.postMessage(String(r), '*'));</script>";
  ProgramWindow program;
  ASSERT_TRUE(
      program.load_html(std::string("<script>window.said = []; addEventListener('message', e => "
                                    "said.push(e.data));</script><iframe ") +
                            GetParam().attributes + " srcdoc=\"" + frame_script + "\"></iframe>",
                        program.primary_url("/coach")));
  std::optional<std::string> said;
  ASSERT_TRUE(testing::run_until([&] {
    said = testing::evaluate_json(program.view(), "return said.join(',');");
    return said && *said != "\"\"";
  }));
  EXPECT_EQ(*said, std::string("\"") + GetParam().frame_gets + "\"");
}

INSTANTIATE_TEST_SUITE_P(Frames, PersistInFrame,
                         ::testing::Values(FrameCase{"of_the_pages_origin", "", "true"},
                                           FrameCase{"sandboxed_to_an_opaque_origin",
                                                     "sandbox='allow-scripts'", "false"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
