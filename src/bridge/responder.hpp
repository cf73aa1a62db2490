#pragma once

// How the long road finishes one request: with a text (empty for a piece that only went in,
// the call's answer otherwise), or refused without a body. Exactly once: a responder that is
// dropped unfinished refuses its request.

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vornik::bridge {

class Responder {
 public:
  // Called once, with the text or with nothing for a refusal.
  using Finish = std::function<void(std::optional<std::string> text)>;

  explicit Responder(Finish finish) : finish_(std::move(finish)) {}
  Responder(Responder&& other) noexcept : finish_(std::exchange(other.finish_, nullptr)) {}
  Responder& operator=(Responder&& other) noexcept {
    if (this != &other) {
      refuse();
      finish_ = std::exchange(other.finish_, nullptr);
    }
    return *this;
  }
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder() { refuse(); }

  void answer(std::string text) { send(std::move(text)); }
  void refuse() { send(std::nullopt); }

 private:
  void send(std::optional<std::string> text) {
    if (auto finish = std::exchange(finish_, nullptr)) {
      finish(std::move(text));
    }
  }
  Finish finish_;
};

}  // namespace vornik::bridge
