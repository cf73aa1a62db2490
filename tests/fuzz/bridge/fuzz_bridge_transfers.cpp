// Long calls put back together from pieces that come in any order, repeated, missing, late or
// not the relay's at all: every request is finished exactly once, a call is answered at most
// once, and a call whose pieces all came once each is answered as a whole.
//
// Input: a selector byte, a piece-size byte, the call's fields separated by 0x01 (command,
// arguments' JSON, places, parts), then after 0x02 the delivery schedule: each byte names a
// piece to deliver (its index modulo the count); its high bit first moves the clock past the
// staleness limit. Pieces the schedule left out follow in order when the selector says so.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/call_gate.hpp"
#include "bridge/transfers.hpp"
#include "fuzz_input.hpp"
#include "support/bridge_fixtures.hpp"
#include "support/fake_services.hpp"

namespace {

using nlohmann::json;

using vornik::fuzzing::check;
using vornik::fuzzing::split;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::size_t piece_size = std::size_t{data[1]} + 1;
  std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string_view schedule;
  if (auto mark = input.find('\x02'); mark != std::string_view::npos) {
    schedule = input.substr(mark + 1);
    input = input.substr(0, mark);
  }
  auto fields = split(input);
  fields.resize(std::max<std::size_t>(fields.size(), 3));

  const auto& context = vornik::testing::test_context();
  // A service page, or a plain-HTTP page of the same host, which the access check refuses.
  const std::string origin =
      ((selector & 1) ? "http://" : "https://") + context.config.primary_service_host();
  vornik::testing::LongCall call;
  call.command = fields[0];
  call.href = origin + "/p";
  call.bytes = (selector & 2) != 0;
  call.args = fields[1];
  call.places = fields[2];
  call.parts.assign(fields.begin() + 3, fields.end());
  // The pieces as the relay would cut them, each behind its line.
  auto pieces = vornik::testing::cut_into_pieces(call, piece_size, std::string(32, 'a'));
  const std::size_t count = pieces.size();
  if (selector & 4) {
    // Not the relay's: the raw input as each piece's whole body.
    for (auto& piece : pieces) {
      piece.assign(input);
    }
  }

  vornik::testing::FakeServices services(context);
  std::vector<std::pair<bool, json>> dispatched;
  vornik::bridge::CallGate gate(services, context.access,
                                [&](vornik::shell::CommandRequest& request) {
                                  dispatched.emplace_back(true, request.command);
                                  request.reply.resolve(request.command);
                                  return true;
                                });
  std::deque<vornik::testing::Finishes> finishes;
  std::vector<bool> delivered(count, false);
  bool in_order_once = true;
  {
    vornik::bridge::Transfers transfers(gate);
    auto now = std::chrono::steady_clock::time_point{};
    std::size_t expected_next = 0;
    auto deliver = [&](std::size_t index) {
      in_order_once = in_order_once && index == expected_next;
      ++expected_next;
      delivered[index] = true;
      vornik::testing::TextSource source(pieces[index], (selector & 8) ? 7 : 0);
      vornik::bridge::PieceSender sender{&transfers, "main", origin};
      transfers.take(sender, source, finishes.emplace_back().responder(), now);
    };
    for (unsigned char step : schedule) {
      if (step & 0x80) {
        now += vornik::bridge::Transfers::kStaleAfter + std::chrono::seconds(1);
        in_order_once = false;
      }
      deliver(step % count);
    }
    if (selector & 16) {
      for (std::size_t i = 0; i < count; ++i) {
        if (!delivered[i]) {
          deliver(i);
        }
      }
    }
  }
  // Every request finished exactly once, the waiting ones when the transfers went.
  std::size_t answers = 0;
  std::string answer;
  for (const auto& finish : finishes) {
    check(finish.each.size() == 1);
    if (finish.each[0] && !finish.each[0]->empty()) {
      ++answers;
      answer = *finish.each[0];
    }
  }
  check(dispatched.size() <= 1);
  // A refusal may come on the first piece and on a last one already waiting; nothing else is
  // answered twice.
  check(answers <= 2);
  if (answers == 2) {
    check(answer.rfind("0", 0) == 0 && dispatched.empty());
  }
  if (in_order_once && (selector & 4) == 0 &&
      std::all_of(delivered.begin(), delivered.end(), [](bool d) { return d; })) {
    check(answers == 1);
    if (!dispatched.empty()) {
      check(answer == "1" + json(fields[0]).dump(-1, ' ', false, json::error_handler_t::replace));
    }
  }
  return 0;
}
