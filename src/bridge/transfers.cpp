#include "bridge/transfers.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/answers.hpp"
#include "bridge/utf16_units.hpp"
#include "url/url.hpp"

namespace vornik::bridge {
namespace {

constexpr std::size_t kMaxReserve = std::size_t{1} << 31;

// The arguments from a whole body: raw bytes, or the parts followed by the arguments' JSON.
std::optional<Arguments> take_arguments(const LongCallHead& head, std::string body) {
  if (head.bytes) {
    return Arguments(shell::Bytes(body.begin(), body.end()));
  }
  std::vector<std::string> parts;
  std::string args;
  if (head.parts.size() == 1) {
    // The usual long call: the body is its one part, already in a string of its own, and the
    // small JSON after it.
    auto part = utf8_length_of_units(body, head.parts[0]);
    if (!part) {
      return std::nullopt;
    }
    args = body.substr(*part);
    body.resize(*part);
    parts.push_back(std::move(body));
  } else {
    std::vector<std::size_t> units = head.parts;
    units.push_back(head.args);
    auto split = split_units(body, units);
    if (!split) {
      return std::nullopt;
    }
    std::string().swap(body);
    args = std::move(split->back());
    split->pop_back();
    parts = std::move(*split);
  }
  if (utf8_length_of_units(args, head.args) != args.size()) {
    return std::nullopt;
  }
  auto arguments = assemble_arguments(args, head.places, std::move(parts));
  if (!arguments) {
    return std::nullopt;
  }
  return Arguments(std::move(*arguments));
}

}  // namespace

void Transfers::take(const PieceSender& sender, ByteSource& body, Responder respond,
                     Clock::time_point now) {
  std::string rest;
  auto line_text = read_line(body, rest, kMaxLineLength);
  auto line = line_text ? parse_piece_line(*line_text) : std::nullopt;
  drop_stale(now);
  if (!line || std::find(ended_.begin(), ended_.end(), line->transfer) != ended_.end()) {
    respond.refuse();
    return;
  }

  auto it = transfers_.find(line->transfer);
  if (it == transfers_.end()) {
    Transfer fresh;
    fresh.sender = sender;
    fresh.started = now;
    it = transfers_.emplace(line->transfer, std::move(fresh)).first;
  }
  Transfer& transfer = it->second;
  std::string refusal;
  Taken taken = Taken::Broken;
  if (transfer.sender.endpoint == sender.endpoint && transfer.sender.origin == sender.origin &&
      !(line->last && transfer.last_seq) &&
      (!transfer.last_seq || line->seq < *transfer.last_seq)) {
    taken = take_piece(transfer, line->seq, body, std::move(rest), refusal);
  }
  if (taken == Taken::Fits && transfer.last_seq && transfer.next_seq > *transfer.last_seq + 1) {
    taken = Taken::Broken;
  }
  if (taken == Taken::Refused) {
    // Answered at once, on whichever of its requests is at hand: the relay stops sending.
    std::string answer = encode_answer(false, refusal);
    if (transfer.waiting) {
      transfer.waiting->answer(answer);
    }
    respond.answer(std::move(answer));
    drop(line->transfer);
    return;
  }
  if (taken == Taken::Broken) {
    respond.refuse();
    drop(line->transfer);
    return;
  }
  if (line->last) {
    transfer.last_seq = line->seq;
    transfer.waiting = std::move(respond);
  } else {
    respond.answer(std::string());
  }
  if (transfer.head && transfer.last_seq && transfer.next_seq == *transfer.last_seq + 1) {
    Transfer whole = std::move(transfer);
    transfers_.erase(it);
    // A repeated piece of a call that has run must not run it again.
    remember(line->transfer);
    finish(std::move(whole));
  }
}

Transfers::Taken Transfers::take_piece(Transfer& transfer, std::uint64_t seq, ByteSource& body,
                                       std::string rest, std::string& refusal) {
  if (seq < transfer.next_seq || transfer.early.count(seq) != 0) {
    return Taken::Broken;
  }
  if (seq > transfer.next_seq) {
    if (transfer.early.size() >= kMaxEarlyPieces || !read_rest(body, rest)) {
      return Taken::Broken;
    }
    transfer.early.emplace(seq, std::move(rest));
    return Taken::Fits;
  }
  if (seq == 0) {
    auto head_text = read_line(body, rest, kMaxLineLength);
    auto head = head_text ? parse_long_call_head(*head_text) : std::nullopt;
    // The request's own origin must be that of the document the call names.
    auto page = head ? url::parse(head->href) : url::parse("");
    if (!head || !page || page.value().origin() != transfer.sender.origin) {
      return Taken::Broken;
    }
    if (auto allowed = gate_.check(transfer.sender.label, head->command, head->href); !allowed) {
      refusal = allowed.error();
      return Taken::Refused;
    }
    if (!head->bytes && head->parts.size() == 1) {
      // At least one byte for each unit: the lone part then rarely has to move.
      transfer.body.reserve(std::min<std::size_t>(head->parts[0] + head->args, kMaxReserve));
    }
    transfer.head = std::move(*head);
  }
  // In its turn: straight into the body, and the pieces that waited for it after it.
  transfer.body.append(rest);
  if (!read_rest(body, transfer.body)) {
    return Taken::Broken;
  }
  for (++transfer.next_seq; !transfer.early.empty(); ++transfer.next_seq) {
    auto first = transfer.early.begin();
    if (first->first != transfer.next_seq) {
      break;
    }
    transfer.body.append(first->second);
    transfer.early.erase(first);
  }
  return Taken::Fits;
}

void Transfers::finish(Transfer whole) {
  auto waiting = std::make_shared<Responder>(std::move(*whole.waiting));
  auto arguments = take_arguments(*whole.head, std::move(whole.body));
  if (!arguments) {
    waiting->answer(encode_answer(false, std::string(kInvalidMessage)));
    return;
  }
  gate_.run(std::move(whole.head->command), std::move(*arguments),
            [waiting](bool resolved, const nlohmann::json& value) {
              waiting->answer(encode_answer(resolved, value));
            });
}

void Transfers::drop(const std::string& name) {
  auto it = transfers_.find(name);
  if (it != transfers_.end()) {
    // Its waiting request, if any, is refused as the transfer goes.
    transfers_.erase(it);
  }
  remember(name);
}

void Transfers::remember(const std::string& name) {
  ended_.push_back(name);
  if (ended_.size() > kRememberEnded) {
    ended_.pop_front();
  }
}

void Transfers::drop_stale(Clock::time_point now) {
  // A document that went away in the middle of a call leaves its pieces behind.
  std::vector<std::string> stale;
  for (const auto& [name, transfer] : transfers_) {
    if (now - transfer.started > kStaleAfter) {
      stale.push_back(name);
    }
  }
  for (const auto& name : stale) {
    drop(name);
  }
}

void Transfers::forget(const void* endpoint) {
  std::vector<std::string> gone;
  for (const auto& [name, transfer] : transfers_) {
    if (transfer.sender.endpoint == endpoint) {
      gone.push_back(name);
    }
  }
  for (const auto& name : gone) {
    drop(name);
  }
}

}  // namespace vornik::bridge
