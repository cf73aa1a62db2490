#pragma once

// The same download in headless Chromium, for a figure beside the engine's: a fresh profile
// whose download folder is set, pointed at the bench's proxy, on a page that clicks by itself
// and logs the moment ("CLICK <Date.now()>") to the console.

#include <cstdint>
#include <string>

#include "tree_samples.hpp"
#include "util/result.hpp"

namespace vornik::bench {

struct BrowserDownload {
  std::string program;  // the chromium found on PATH
  std::string page_url;
  std::string proxy_url;
  std::string file_name;
  std::uint64_t size = 0;
};

struct BrowserFigures {
  // From the page's click to the complete file under its own name, nothing else left.
  double seconds = 0;
  // The browser's whole process tree.
  TreeFigures tree;
};

Result<BrowserFigures, std::string> run_chromium(const BrowserDownload& download);

}  // namespace vornik::bench
