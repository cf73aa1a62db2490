#pragma once

// The head of an HTTP request as the tests' small servers read it.

#include <gio/gio.h>

#include <string>

namespace vornik::testing {

struct RequestHead {
  // Empty when there was none.
  std::string first_line;
  // The blank line that ends it came.
  bool complete = false;
};

// Lines up to the blank one; the stream stays open.
RequestHead read_request_head(GInputStream* in);

}  // namespace vornik::testing
