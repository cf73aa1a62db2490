#pragma once

// What the process settles about its surroundings before the toolkit starts: whether it draws
// in software, what it changes in the environment for that, and which activation token the
// start was handed. The shell reads the facts and applies the answer before any thread of the
// toolkit or the engine starts.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vornik {

// Each variable as the process found it: nullopt when unset.
struct StartFacts {
  bool gpu_render_node = false;
  std::optional<std::string> gsk_renderer;
  std::optional<std::string> gdk_debug;
  std::optional<std::string> webkit_disable_dmabuf_renderer;
  std::optional<std::string> xdg_activation_token;
  std::optional<std::string> desktop_startup_id;
};

struct VariableChange {
  std::string name;
  // nullopt: the variable is unset.
  std::optional<std::string> value;
  // Whether programs the shell launches get the user's value back.
  bool given_back = true;
};

// Both of the allocator's thresholds, in bytes.
struct HeapLimits {
  std::size_t mmap_threshold = 0;
  std::size_t trim_threshold = 0;
};

struct StartChoices {
  // No GPU render node, and the user chose no renderer of their own.
  bool software_rendering = false;
  // The token this start was handed: XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID.
  std::string activation_token;
  std::vector<VariableChange> changes;
  std::optional<HeapLimits> heap_limits;
};

StartChoices choose_start_environment(const StartFacts& facts);

// When no session bus answers.
std::vector<VariableChange> changes_without_session_bus();

}  // namespace vornik
