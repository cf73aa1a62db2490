#pragma once

// When a download is done, as the user would see it in the folder.

#include <cstdint>
#include <string>

namespace vornik::bench {

// The folder holds one entry only, `name`, of `size` bytes: the file complete under its final
// name, and nothing of it left under a name of its own.
bool holds_only(const std::string& folder, const std::string& name, std::uint64_t size);

}  // namespace vornik::bench
