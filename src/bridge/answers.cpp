#include "bridge/answers.hpp"

namespace vornik::bridge {

std::string encode_answer(bool resolved, const nlohmann::json& value) {
  std::string text = resolved ? "1" : "0";
  // A command's texts may hold bytes that are not UTF-8; the page gets U+FFFD for them.
  text += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text;
}

}  // namespace vornik::bridge
