#pragma once

// The long road: a call cut into pieces, a request each, put back together here. The pieces
// may come in any order; the first one carries the call's head, which is checked before any
// more of the call is read, and the last one's request waits for the call's answer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "bridge/byte_source.hpp"
#include "bridge/call_gate.hpp"
#include "bridge/long_call.hpp"
#include "bridge/responder.hpp"

namespace vornik::bridge {

// Who sent a piece: the transport's endpoint (any address that names it), the label of its
// window and web view, and the origin that the request itself carries.
struct PieceSender {
  const void* endpoint = nullptr;
  std::string label;
  std::string origin;
};

class Transfers {
 public:
  using Clock = std::chrono::steady_clock;

  // More pieces than this ahead of their turn, or a call older than this, is given up on.
  static constexpr std::size_t kMaxEarlyPieces = 16;
  static constexpr Clock::duration kStaleAfter = std::chrono::seconds(60);
  // Transfers that ended, answered or given up on, are remembered, so that their late or
  // repeated pieces do not start them afresh.
  static constexpr std::size_t kRememberEnded = 64;
  // The lines before the body are small; anything longer is not a relay's.
  static constexpr std::size_t kMaxLineLength = 16 * 1024 * 1024;

  explicit Transfers(const CallGate& gate) : gate_(gate) {}
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  // One request, from a sender that the transport has found to know its endpoint's secret.
  // `respond` is finished now, or, for the last piece of a call, when the call is answered or
  // given up on. `now` is the caller's clock, by which stale transfers are dropped.
  void take(const PieceSender& sender, ByteSource& body, Responder respond, Clock::time_point now);

  // The endpoint is gone: its calls are given up on.
  void forget(const void* endpoint);

 private:
  struct Transfer {
    PieceSender sender;
    Clock::time_point started;
    std::optional<LongCallHead> head;
    // The body as far as it has come, in order.
    std::string body;
    std::uint64_t next_seq = 0;
    // Pieces that came before their turn.
    std::map<std::uint64_t, std::string> early;
    std::optional<std::uint64_t> last_seq;
    // The last piece's request, which is finished with the call's answer.
    std::optional<Responder> waiting;
  };
  // What became of a piece: in its transfer, not fitting it, or its call refused by the access
  // check (with the text in `refusal`).
  enum class Taken { Fits, Broken, Refused };

  Taken take_piece(Transfer& transfer, std::uint64_t seq, ByteSource& body, std::string rest,
                   std::string& refusal);
  void finish(Transfer whole);
  void drop(const std::string& name);
  void drop_stale(Clock::time_point now);
  void remember(const std::string& name);

  const CallGate& gate_;
  std::map<std::string, Transfer> transfers_;
  std::deque<std::string> ended_;
};

}  // namespace vornik::bridge
