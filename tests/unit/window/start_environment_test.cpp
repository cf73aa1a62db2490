/*
 * Checks how a start decides on changes to its environment. choose_start_environment turns a
 * StartFacts, which holds what was found on the machine and in the user's variables, into a
 * StartChoices with the variable changes, the software drawing flag, the heap limits and the
 * activation token. The tests fill in the facts, often from a table, and use change_of to pick out
 * the change of one variable. In the facts an absent optional is an unset variable; in the result
 * an absent change is a variable left alone. The last test covers the separate changes for a start
 * without a session bus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "window/start_environment_choices.hpp"

namespace vornik {
namespace {

using Changes = std::vector<VariableChange>;

// Returns a copy, so the result stays valid when the choices passed in are a temporary, as in
// several tests below. An empty result means there is no change for the variable, which differs
// from a change whose own value is empty: that one removes the variable.
std::optional<VariableChange> change_of(const StartChoices& choices, const std::string& name) {
  auto found = std::find_if(choices.changes.begin(), choices.changes.end(),
                            [&](const VariableChange& change) { return change.name == name; });
  return found != choices.changes.end() ? std::optional<VariableChange>(*found) : std::nullopt;
}

// One expected flag stands for three results: the software flag, the heap limits and the
// GSK_RENDERER change have to agree with it.
struct DrawingCase {
  const char* name;
  StartFacts facts;
  bool software;
};

class SoftwareDrawing : public testing::TestWithParam<DrawingCase> {};

TEST_P(SoftwareDrawing, OnlyWithoutAGpuAndWithoutTheUsersChoice) {
  const StartChoices choices = choose_start_environment(GetParam().facts);
  EXPECT_EQ(choices.software_rendering, GetParam().software);
  // The allocator's limits and the renderer go with drawing in software, never without it.
  EXPECT_EQ(choices.heap_limits.has_value(), GetParam().software);
  EXPECT_EQ(change_of(choices, "GSK_RENDERER").has_value(), GetParam().software);
}

StartFacts with_gpu() {
  StartFacts facts;
  facts.gpu_render_node = true;
  return facts;
}

// The default facts have no render node and no variable set, which is the plain case for drawing
// in software.
StartFacts without_gpu() {
  return {};
}

// Keeps the GPU absent, so that whatever stops software drawing in these cases is the user's
// variable. std::nullopt is unset and "" is set but empty, a difference the cases rely on.
StartFacts without_gpu_but(std::optional<std::string> renderer, std::optional<std::string> debug) {
  StartFacts facts;
  facts.gsk_renderer = std::move(renderer);
  facts.gdk_debug = std::move(debug);
  return facts;
}

// For GSK_RENDERER being set is enough, but for GDK_DEBUG the flags count: "misc,gl-glx" names a
// GL flag and is the user's choice, while "misc" says nothing about GL and leaves software drawing
// on.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftwareDrawing,
    testing::Values(
        DrawingCase{"NoRenderNode", without_gpu(), true},
        DrawingCase{"ARenderNode", with_gpu(), false},
        DrawingCase{"TheUserNamedARenderer", without_gpu_but("ngl", std::nullopt), false},
        // Set at all is a choice, even empty.
        DrawingCase{"AnEmptyRendererIsAChoice", without_gpu_but("", std::nullopt), false},
        DrawingCase{"AGlFlagInDebug", without_gpu_but(std::nullopt, "misc,gl-glx"), false},
        DrawingCase{"DebugWithoutAGlFlag", without_gpu_but(std::nullopt, "misc"), true}),
    [](const auto& test_case) { return test_case.param.name; });

struct DebugCase {
  const char* name;
  std::optional<std::string> found;
  std::string set;
};

class SoftwareDrawingDebug : public testing::TestWithParam<DebugCase> {};

// These facts have no GPU and no named renderer, and none of the rows has a GL flag, so software
// drawing is chosen and a GDK_DEBUG change must exist. The new flag is appended: "misc,events"
// becomes "misc,events,gl-disable", while unset and empty both give "gl-disable" with no comma in
// front.
TEST_P(SoftwareDrawingDebug, TurnsGlOffBesideTheUsersFlags) {
  StartFacts facts;
  facts.gdk_debug = GetParam().found;
  auto change = change_of(choose_start_environment(facts), "GDK_DEBUG");
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(change->value, GetParam().set);
  EXPECT_TRUE(change->given_back);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftwareDrawingDebug,
                         testing::Values(DebugCase{"Unset", std::nullopt, "gl-disable"},
                                         DebugCase{"Empty", "", "gl-disable"},
                                         DebugCase{"TheUsersFlagsStay", "misc,events",
                                                   "misc,events,gl-disable"}),
                         [](const auto& test_case) { return test_case.param.name; });

TEST(SoftwareDrawingChanges, DrawWithCairoAndWithoutBufferSharing) {
  const StartChoices choices = choose_start_environment(without_gpu());
  EXPECT_EQ(change_of(choices, "GSK_RENDERER")->value, "cairo");
  EXPECT_EQ(change_of(choices, "WEBKIT_DISABLE_DMABUF_RENDERER")->value, "1");
  ASSERT_TRUE(choices.heap_limits.has_value());
  // Both thresholds are 32 MiB, that is 33554432.
  EXPECT_EQ(choices.heap_limits->mmap_threshold, 32u * 1024 * 1024);
  EXPECT_EQ(choices.heap_limits->trim_threshold, 32u * 1024 * 1024);
}

TEST(SoftwareDrawingChanges, LeaveTheUsersBufferSharingChoice) {
  StartFacts facts;
  // Even "0" counts as a choice: the variable being set is what keeps the change away, though
  // software drawing is still chosen.
  facts.webkit_disable_dmabuf_renderer = "0";
  EXPECT_FALSE(change_of(choose_start_environment(facts), "WEBKIT_DISABLE_DMABUF_RENDERER"));
}

TEST(SoftwareDrawingChanges, AreAllGivenBackToLaunchedPrograms) {
  for (const VariableChange& change : choose_start_environment(without_gpu()).changes) {
    EXPECT_TRUE(change.given_back) << change.name;
  }
}

// token is the one the start should use, or empty for none. The flag tells whether
// XDG_ACTIVATION_TOKEN has to be removed afterwards.
struct TokenCase {
  const char* name;
  std::optional<std::string> wayland;
  std::optional<std::string> x11;
  std::string token;
  bool wayland_variable_cleared;
};

class StartToken : public testing::TestWithParam<TokenCase> {};

TEST_P(StartToken, WaylandsFirstAndUsedOnlyHere) {
  // With a GPU present the software drawing changes stay out of the result, which leaves the token
  // handling by itself.
  StartFacts facts = with_gpu();
  facts.xdg_activation_token = GetParam().wayland;
  facts.desktop_startup_id = GetParam().x11;
  const StartChoices choices = choose_start_environment(facts);
  EXPECT_EQ(choices.activation_token, GetParam().token);
  auto cleared = change_of(choices, "XDG_ACTIVATION_TOKEN");
  // The variable is cleared just when its token is used. An empty Wayland token with "x1" beside
  // it gives "x1" and no change here.
  ASSERT_EQ(cleared.has_value(), GetParam().wayland_variable_cleared);
  if (cleared) {
    EXPECT_EQ(cleared->value, std::nullopt);
    // A launched program must not inherit the token.
    EXPECT_FALSE(cleared->given_back);
  }
  // X11's id is the toolkit's to read and clear.
  EXPECT_FALSE(change_of(choices, "DESKTOP_STARTUP_ID"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartToken,
                         testing::Values(TokenCase{"None", std::nullopt, std::nullopt, "", false},
                                         TokenCase{"Wayland", "w1", std::nullopt, "w1", true},
                                         TokenCase{"X11", std::nullopt, "x1", "x1", false},
                                         TokenCase{"WaylandBeforeX11", "w1", "x1", "w1", true},
                                         TokenCase{"AnEmptyWaylandTokenIsNone", "", "x1", "x1",
                                                   false}),
                         [](const auto& test_case) { return test_case.param.name; });

TEST(StartWithoutSessionBus, NamesNoBusForTheWebProcesses) {
  const Changes changes = changes_without_session_bus();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].name, "DBUS_SESSION_BUS_ADDRESS");
  // An empty string, not std::nullopt: the variable stays set but names no bus, whereas the
  // activation token's variable is removed.
  EXPECT_EQ(changes[0].value, "");
  EXPECT_TRUE(changes[0].given_back);
}

}  // namespace
}  // namespace vornik
