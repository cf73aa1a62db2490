// Long calls put back together from their pieces, with a clock the test drives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/answers.hpp"
#include "bridge/bounded_json.hpp"
#include "bridge/call_gate.hpp"
#include "bridge/transfers.hpp"
#include "support/bridge_fixtures.hpp"
#include "support/fake_services.hpp"

namespace vornik::bridge {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using Finished = std::optional<std::string>;

const Finished kIn = std::string();  // a piece that went in
// Finished without any text. A call turned down by the access rules or as invalid is different:
// its refusal is an encoded answer, and so a string.
const Finished kRefused = std::nullopt;

std::string service_origin() {
  return "https://" + testing::test_context().config.primary_service_host();
}

const std::string kUrl = "https://a.test/" + std::string(15, 'u');  // 30 bytes

// 30 bytes of part and 12 of arguments make 42, cut at 16 into 16, 16 and 10. The origin decides
// whether the page may make the call; the default one may.
testing::LongCall url_call(const std::string& origin = service_origin()) {
  testing::LongCall call;
  call.command = "open_external";
  call.href = origin + "/page";
  call.parts = {kUrl};
  call.args = R"({"url":null})";  // 12 bytes: with the part, three pieces of 16
  call.places = R"([["url"]])";
  return call;
}

std::string answer_with(const json& value) {
  return encode_answer(true, value);
}

// Names a piece by its index in the cut call. The time counts from the start of the scenario, not
// from the step before.
struct Step {
  std::size_t piece;
  seconds at{0};
  // Sent from another origin than the transfer's.
  bool foreign = false;
};

// The entry at index i of finished belongs to step i, whenever that request was finished, so both
// lists must be equally long.
struct Scenario {
  const char* name;
  testing::LongCall call;
  std::size_t piece_size;
  std::vector<Step> steps;
  // What each step's request was finished with, once the transfers are gone.
  std::vector<Finished> finished;
  // The commands that reached the handler; empty where the call must never run.
  std::vector<std::string> dispatched;
  // The transfer's endpoint goes after this many steps.
  std::optional<std::size_t> forget_after = std::nullopt;
};

// GoogleTest finds this by its name and argument type and prints the scenario's name in place of a
// dump of its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

class LongRoad : public ::testing::TestWithParam<Scenario> {
 protected:
  testing::FakeServices services{testing::test_context()};
  std::vector<std::string> dispatched;
  // Answers with the "url" argument, so the answer itself proves that the part was put back in its
  // place.
  CallGate gate{services, testing::test_context().access, [this](shell::CommandRequest& r) {
                  dispatched.push_back(r.command);
                  if (std::holds_alternative<shell::Bytes>(r.arguments)) {
                    r.reply.resolve("bytes");
                  } else {
                    r.reply.resolve(std::get<json>(r.arguments).value("url", json()));
                  }
                  return true;
                }};
};

TEST_P(LongRoad, PiecesArePutBackTogether) {
  const Scenario& s = GetParam();
  auto pieces = testing::cut_into_pieces(s.call, s.piece_size, std::string(32, 'a'));
  // A last piece's request may stay open while later steps add elements. A deque leaves its
  // elements where they are as it grows, so the earlier responders stay valid. It also outlives
  // the transfers, which finish open requests as they go.
  std::deque<testing::Finishes> finishes;
  {
    Transfers transfers(gate);
    int endpoint = 0;
    const auto start = Transfers::Clock::time_point{};
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      // Runs before step i, that is after i steps: with 2, between the second and the third. An
      // unset value equals no index, so nothing is forgotten.
      if (s.forget_after == i) {
        transfers.forget(&endpoint);
      }
      const Step& step = s.steps[i];
      ASSERT_LT(step.piece, pieces.size()) << s.name;
      testing::TextSource body(pieces[step.piece], 5);
      PieceSender sender{
          &endpoint, "main",
          step.foreign ? "https://other.test" : s.call.href.substr(0, s.call.href.find('/', 8))};
      transfers.take(sender, body, finishes.emplace_back().responder(), start + step.at);
    }
  }
  std::vector<Finished> finished;
  for (const auto& f : finishes) {
    // Checked after the block has destroyed the transfers, so a request still open then must have
    // been finished by that. It also guards the access to the first element below.
    ASSERT_EQ(f.each.size(), 1u) << s.name << ": a request finished more or less than once";
    finished.push_back(f.each[0]);
  }
  EXPECT_EQ(finished, s.finished) << s.name;
  EXPECT_EQ(dispatched, s.dispatched) << s.name;
}

// Empty arguments mean that the call keeps its own, so this cannot be used to send none.
testing::LongCall with(testing::LongCall call, std::string command, std::string args = "") {
  call.command = std::move(command);
  if (!args.empty()) {
    call.args = std::move(args);
  }
  return call;
}

std::vector<Scenario> scenarios() {
  const std::string answer = answer_with(kUrl);
  const std::string http = "http://" + testing::test_context().config.primary_service_host();
  const std::string refusal = encode_answer(false, "Command open_external not allowed by ACL");
  const std::string invalid = encode_answer(false, std::string(kInvalidMessage));
  testing::LongCall bytes_call = url_call();
  bytes_call.command = "save_download";
  bytes_call.bytes = true;
  // The length keeps the leading NUL. Three bytes cut at 2 give the two pieces that BytePayload
  // sends.
  bytes_call.args = std::string("\0\1\2", 3);
  std::vector<Step> seventeen_early;
  std::vector<Finished> sixteen_in(16, kIn);
  // Starts at 1, so the first piece never comes and each of these is early. Cut at 1 byte, the
  // call has more than 18 pieces and none of these is its last. Sixteen are taken in and the
  // seventeenth is refused.
  for (std::size_t i = 1; i <= 17; ++i) {
    seventeen_early.push_back({i});
  }
  sixteen_in.push_back(kRefused);
  // Closed properly, so only the depth is wrong. The length follows kMaxNesting: if that changes,
  // the number of pieces of 64 bytes may change too, and the steps of TooDeep with it.
  std::string deep = std::string(kMaxNesting + 1, '[') + std::string(kMaxNesting + 1, ']');
  const std::string nul_name("open_external\0x", 15);
  // An early middle piece is finished at once, but the last piece's request waits for the answer.
  // In LastFirst, piece 2 is sent first and gets its answer only when piece 0 closes the gap. A
  // repeated, foreign or stale piece ends the whole transfer, so the pieces after it are refused
  // too. Name and page are judged on the first piece, depth only when all are in. Time runs out
  // between 60 and 61 seconds.
  return {
      {"InOrder", url_call(), 16, {{0}, {1}, {2}}, {kIn, kIn, answer}, {"open_external"}},
      {"LastFirst", url_call(), 16, {{2}, {1}, {0}}, {answer, kIn, kIn}, {"open_external"}},
      {"MiddleFirst", url_call(), 16, {{1}, {0}, {2}}, {kIn, kIn, answer}, {"open_external"}},
      {"OnePieceOnly", url_call(), 4096, {{0}}, {answer}, {"open_external"}},
      {"RepeatedPieceDropsTheCall",
       url_call(),
       16,
       {{0}, {0}, {1}, {2}},
       {kIn, kRefused, kRefused, kRefused},
       {}},
      {"RepeatedPieceAfterTheAnswer",
       url_call(),
       16,
       {{0}, {1}, {2}, {2}},
       {kIn, kIn, answer, kRefused},
       {"open_external"}},
      {"MissingPieceNeverRuns", url_call(), 16, {{0}, {2}}, {kIn, kRefused}, {}},
      {"AbandonedHalfWay", url_call(), 16, {{0}, {2}, {1}}, {kIn, kRefused, kRefused}, {}, 2},
      {"StaleTransferIsDropped",
       url_call(),
       16,
       {{0}, {1, seconds(61)}, {2, seconds(61)}},
       {kIn, kRefused, kRefused},
       {}},
      {"StaleWaitingPieceIsRefused",
       url_call(),
       16,
       {{2}, {0, seconds(61)}},
       {kRefused, kRefused},
       {}},
      {"NotYetStale",
       url_call(),
       16,
       {{0}, {1, seconds(59)}, {2, seconds(60)}},
       {kIn, kIn, answer},
       {"open_external"}},
      {"PieceFromAnotherOrigin",
       url_call(),
       16,
       {{0}, {1, seconds(0), true}, {2}},
       {kIn, kRefused, kRefused},
       {}},
      {"TooManyEarlyPieces", url_call(), 1, seventeen_early, sixteen_in, {}},
      {"RefusedOnItsFirstPiece",
       url_call(http),
       16,
       {{0}, {1}, {2}},
       {refusal, kRefused, kRefused},
       {}},
      {"RefusedWithItsLastPieceWaiting", url_call(http), 16, {{2}, {0}}, {refusal, refusal}, {}},
      {"NulInTheName",
       with(url_call(), nul_name),
       16,
       {{0}, {1}, {2}},
       {encode_answer(false, "Command " + nul_name + " not allowed by ACL"), kRefused, kRefused},
       {}},
      {"TooDeep",
       with(url_call(), "open_external", deep),
       64,
       {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}},
       {kIn, kIn, kIn, kIn, kIn, kIn, kIn, kIn, invalid},
       {}},
      {"BytePayload", bytes_call, 2, {{1}, {0}}, {answer_with("bytes"), kIn}, {"save_download"}},
  };
}

// The names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Bridge, LongRoad, ::testing::ValuesIn(scenarios()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LongRoadRefusal, TheRestOfARefusedCallIsNotRead) {
  testing::FakeServices services(testing::test_context());
  // Needs no handler: the access rules answer first. If they did not, the refusal would say "not
  // found" instead.
  CallGate gate(services, testing::test_context().access, nullptr);
  auto call = url_call("http://" + testing::test_context().config.primary_service_host());
  call.parts = {std::string(1 << 20, 'x')};
  // Pieces of 2 MiB take the call with its 1 MiB part whole, so everything arrives in one body and
  // only reading less of it can keep the count low.
  auto pieces = testing::cut_into_pieces(call, 1 << 21, std::string(32, 'b'));
  ASSERT_EQ(pieces.size(), 1u);
  testing::TextSource body(pieces[0], 1024);
  testing::Finishes finished;
  // Declared after the body and the finishes, so it is destroyed before them and cannot reach
  // either once they are gone.
  Transfers transfers(gate);
  transfers.take(
      {&transfers, "main", "http://" + testing::test_context().config.primary_service_host()}, body,
      finished.responder(), Transfers::Clock::time_point{});
  ASSERT_EQ(finished.each.size(), 1u);
  EXPECT_EQ(finished.each[0], encode_answer(false, "Command open_external not allowed by ACL"));
  // Less than 64 KiB of more than 1024 KiB: the refusal must come from the beginning of the piece,
  // before the large part is read.
  EXPECT_LT(body.consumed(), 64u * 1024);
}

}  // namespace
}  // namespace vornik::bridge
