#pragma once

// What a page hears when the access table refuses its call.

#include <string>
#include <string_view>

namespace vornik {

// The name is the one the page sent, unchanged.
inline std::string access_refusal_text(std::string_view command) {
  std::string text = "Command ";
  text += command;
  text += " not allowed by ACL";
  return text;
}

}  // namespace vornik
