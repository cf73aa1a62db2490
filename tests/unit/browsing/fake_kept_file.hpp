#pragma once

// A kept file in memory: what it holds, whether writing it fails, and how often it was written.

#include <optional>
#include <string>
#include <utility>

#include "shell/kept_file.hpp"

namespace vornik {

class FakeKeptFile final : public shell::KeptFile {
 public:
  explicit FakeKeptFile(std::optional<std::string> held = std::nullopt) : bytes(std::move(held)) {}

  std::optional<std::string> read() override {
    ++reads;
    return bytes;
  }
  bool write(std::string_view written) override {
    ++writes;
    if (fails) {
      return false;
    }
    bytes = std::string(written);
    return true;
  }

  std::optional<std::string> bytes;
  bool fails = false;
  int reads = 0;
  int writes = 0;
};

}  // namespace vornik
