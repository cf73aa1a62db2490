/*
 * Starts tagged and untagged ids with different words, so a tag can never imitate an engine
 * number.
 */
#include "web_features/notification_ids.hpp"

namespace vornik {

std::string desktop_notification_id(std::string_view host, std::string_view tag,
                                    std::uint64_t engine_id) {
  if (!tag.empty()) {
    return "tag " + std::string(host) + " " + std::string(tag);
  }
  return "notification " + std::to_string(engine_id);
}

}  // namespace vornik
