#include "bridge/arguments.hpp"

#include <cstddef>
#include <utility>

#include "bridge/bounded_json.hpp"

namespace vornik::bridge {
namespace {

// The null a place names, or nothing when the path does not lead to one.
nlohmann::json* find_place(nlohmann::json& arguments, const nlohmann::json& path) {
  if (!path.is_array()) {
    return nullptr;
  }
  nlohmann::json* at = &arguments;
  for (const auto& step : path) {
    if (step.is_string() && at->is_object()) {
      auto member = at->find(step.get_ref<const std::string&>());
      if (member == at->end()) {
        return nullptr;
      }
      at = &*member;
    } else if (step.is_number_unsigned() && at->is_array()) {
      auto index = step.get<std::size_t>();
      if (index >= at->size()) {
        return nullptr;
      }
      at = &(*at)[index];
    } else {
      return nullptr;
    }
  }
  return at->is_null() ? at : nullptr;
}

}  // namespace

std::optional<nlohmann::json> assemble_arguments(std::string_view args_json,
                                                 std::string_view places_json,
                                                 std::vector<std::string> parts) {
  auto arguments = parse_bounded_json(args_json);
  auto places = parse_bounded_json(places_json);
  if (!arguments || !places || !places->is_array() || places->size() != parts.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Each place is a null until its part is in it, so no two parts can share one.
    nlohmann::json* place = find_place(*arguments, (*places)[i]);
    if (place == nullptr) {
      return std::nullopt;
    }
    *place = std::move(parts[i]);
  }
  return arguments;
}

}  // namespace vornik::bridge
