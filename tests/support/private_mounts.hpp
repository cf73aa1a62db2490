#pragma once

// Mounts of a forked child's own, so that a test can mount a full or read-only file system
// over a folder, also as root, and leave the machine as it was.

#include <string>

namespace vornik::testing {

// Directly as root, otherwise in a user namespace in which the child is root. Empty on success,
// else why not. Only ever called in a child (testing::in_child).
std::string enter_private_mounts();

}  // namespace vornik::testing
