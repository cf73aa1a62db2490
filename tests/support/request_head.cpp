/*
 * Reads a request line by line, keeping the first and noting whether the blank line arrived before
 * the stream ended or failed.
 */
#include "support/request_head.hpp"

namespace vornik::testing {

RequestHead read_request_head(GInputStream* in) {
  GDataInputStream* data = g_data_input_stream_new(in);
  // Otherwise releasing the wrapper would close the caller's stream.
  g_filter_input_stream_set_close_base_stream(G_FILTER_INPUT_STREAM(data), FALSE);
  RequestHead head;
  for (bool at_first = true;; at_first = false) {
    gsize length = 0;
    char* line = g_data_input_stream_read_line(data, &length, nullptr, nullptr);
    if (line == nullptr) {
      break;
    }
    std::string text(line, length);
    g_free(line);
    // Lines are split at the line feed, so a blank "\r\n" arrives as "\r".
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    if (text.empty()) {
      head.complete = true;
      break;
    }
    if (at_first) {
      head.first_line = text;
    }
  }
  g_object_unref(data);
  return head;
}

}  // namespace vornik::testing
