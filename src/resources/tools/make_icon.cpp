// Build-time tool that writes the packaging icons from the program's icon drawing:
//   make_icon png <size> <output>
//   make_icon icns <output>
//   make_icon ico <output>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "resources/icon_drawing.hpp"
#include "resources/tools/image_files.hpp"

namespace {

using vornik::Result;
using vornik::image_files::Bytes;

Result<Bytes, std::string> png_of_size(std::uint32_t size) {
  return vornik::image_files::png_file(vornik::draw_icon(size));
}

// Every element a macOS icon set offers, so each display density finds its own size.
Result<Bytes, std::string> icns() {
  struct Slot {
    const char* type;
    std::uint32_t size;
  };
  // The sizes 32, 256 and 512 appear under two types each: once as the plain size and once as the
  // double-density form of the size half as large.
  constexpr Slot kSlots[] = {
      {"icp4", 16},  {"ic11", 32},  {"icp5", 32},  {"ic12", 64},  {"ic07", 128},
      {"ic13", 256}, {"ic08", 256}, {"ic14", 512}, {"ic09", 512}, {"ic10", 1024},
  };
  std::vector<vornik::image_files::IcnsElement> elements;
  for (const Slot& slot : kSlots) {
    Result<Bytes, std::string> png = png_of_size(slot.size);
    if (!png) {
      return png;
    }
    vornik::image_files::IcnsElement element;
    // Exactly the four letters, which fill the array; the terminating zero stays behind.
    std::copy(slot.type, slot.type + 4, element.type.begin());
    element.png = std::move(png).value();
    elements.push_back(std::move(element));
  }
  return vornik::image_files::icns_file(elements);
}

Result<Bytes, std::string> ico() {
  std::vector<vornik::IconRecord> images;
  // ico_file does the PNG encoding, so it gets plain drawings, and 256 is the largest side it
  // accepts.
  for (std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 256u}) {
    images.push_back(vornik::draw_icon(size));
  }
  return vornik::image_files::ico_file(images);
}

bool write_file(const char* path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closed before the test so that errors from the final flush count. A failed open ends up in the
  // same result.
  out.close();
  return static_cast<bool>(out);
}

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s png <size> <output> | icns <output> | ico <output>\n", program);
  // Returned so that main can pass it straight on as the exit code for wrong arguments.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return usage(argv[0]);
  }
  const std::string_view kind = argv[1];
  // A placeholder that each accepted form of the command replaces; the other paths return before
  // it is read.
  Result<Bytes, std::string> file = Bytes{};
  const char* output = nullptr;
  if (kind == "png" && argc == 4) {
    const std::string_view text = argv[2];
    std::uint32_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole text must be the number. "32px" stops at the "p" and is refused, as are an empty
    // text, a sign, and a value too large for 32 bits.
    if (error != std::errc() || end != text.data() + text.size() || size == 0 || size > 4096) {
      std::fprintf(stderr, "%s: the size must be a number from 1 to 4096\n", argv[0]);
      return 2;
    }
    file = png_of_size(size);
    output = argv[3];
  } else if (kind == "icns" && argc == 3) {
    file = icns();
    output = argv[2];
  } else if (kind == "ico" && argc == 3) {
    file = ico();
    output = argv[2];
  } else {
    return usage(argv[0]);
  }
  // Tested before the output is opened, so a failed drawing or encoding leaves an existing file as
  // it was.
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", argv[0], file.error().c_str());
    return 1;
  }
  if (!write_file(output, file.value())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
    return 1;
  }
  return 0;
}
