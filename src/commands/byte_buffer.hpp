#pragma once

// A move-only block of bytes that is never zero-filled before it is written: decoding fills every
// byte it hands out, so clearing first would only cost a second pass over the memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornik {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  // Room for `capacity` bytes; size() starts at `capacity`, contents undefined until written.
  explicit ByteBuffer(std::size_t capacity);
  ~ByteBuffer();
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Shrinks the visible size; the memory stays as it is.
  void shrink_to(std::size_t size) {
    if (size < size_) {
      size_ = size;
    }
  }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  void release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // non-zero when the block is a private mapping of this length
};

}  // namespace vornik
