#include "commands/byte_buffer.hpp"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace vornik {
namespace {

// Large blocks get a mapping of their own, asked for in huge pages: a fresh buffer of tens of
// megabytes otherwise costs one page fault per 4 KiB, which is slower than decoding into it.
constexpr std::size_t mapping_threshold = std::size_t{4} << 20;
constexpr std::size_t huge_page = std::size_t{2} << 20;

}  // namespace

ByteBuffer::ByteBuffer(std::size_t capacity) : size_(capacity) {
  if (capacity == 0) {
    return;
  }
  if (capacity >= mapping_threshold) {
    std::size_t length = (capacity + huge_page - 1) / huge_page * huge_page;
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) {
      // Only advice: without transparent huge pages the mapping works as well, just slower.
      madvise(block, length, MADV_HUGEPAGE);
      data_ = static_cast<std::uint8_t*>(block);
      mapped_ = length;
      return;
    }
  }
  data_ = new std::uint8_t[capacity];
}

ByteBuffer::~ByteBuffer() {
  release();
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void ByteBuffer::release() {
  if (data_ == nullptr) {
    return;
  }
  if (mapped_ != 0) {
    munmap(data_, mapped_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace vornik
