/*
 * Answers the kernel's FUSE requests from a thread of this process, so that a test can write to a
 * folder whose files fail only on close. mount_on opens the device, mounts it and starts the
 * thread; serve reads one request at a time, answer acts on it and reply sends the result back.
 * File contents are not kept, only byte counts and flags. The mutex covers the file and node maps,
 * which the serving thread changes while the test reads a copy through files().
 */
#include "deferring_file_system.hpp"

#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vornik::testing {
namespace {

// Large enough for the biggest write it allows and its headers.
constexpr std::size_t kMaxWrite = 128 * 1024;
// 131072 bytes of data plus 65536 for headers. A read from the device fails if the buffer cannot
// hold the largest request agreed on.
constexpr std::size_t kBufferSize = kMaxWrite + 64 * 1024;

// The type bits in the mode must fit the node: the root is a folder and every other node a regular
// file. Owner and times stay zero.
fuse_attr attributes(std::uint64_t node, std::size_t size) {
  fuse_attr attr{};
  attr.ino = node;
  attr.size = size;
  attr.nlink = node == FUSE_ROOT_ID ? 2 : 1;
  attr.mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0644);
  attr.blksize = 4096;
  return attr;
}

// Nothing is cached in the kernel: every lookup and every status comes here.
fuse_entry_out entry(std::uint64_t node, std::size_t size) {
  // The validity times stay zero, which is what makes the kernel ask again.
  fuse_entry_out out{};
  out.nodeid = node;
  out.attr = attributes(node, size);
  return out;
}

}  // namespace

DeferringFileSystem::~DeferringFileSystem() {
  // The folder is set only after a successful mount, so a failed or unused object unmounts
  // nothing. The detaching unmount works even while files are still open. Joining has to come
  // last, because until then the thread may be waiting in its read.
  if (!folder_.empty()) {
    umount2(folder_.c_str(), MNT_DETACH);
  }
  if (device_ >= 0) {
    // Unmounted, the device answers the server's read with an error and it ends.
    close(device_);
  }
  if (server_.joinable()) {
    server_.join();
  }
}

std::string DeferringFileSystem::mount_on(const std::string& folder) {
  device_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (device_ < 0) {
    return std::string("/dev/fuse: ") + std::strerror(errno);
  }
  // The kernel finds the open device by the number in this text. The root mode is octal and stands
  // for a folder.
  const std::string options = "fd=" + std::to_string(device_) +
                              ",rootmode=40000,user_id=" + std::to_string(geteuid()) +
                              ",group_id=" + std::to_string(getegid());
  if (mount("deferring", folder.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return std::string("mount fuse: ") + std::strerror(errno);
  }
  folder_ = folder;
  // The thread starts only now because reading the device before it is mounted fails, and serve
  // would take that for the end.
  server_ = std::thread([this] { serve(); });
  return {};
}

std::map<std::string, DeferringFileSystem::File> DeferringFileSystem::files() const {
  // The lock is held while the map is copied, so the caller gets a consistent state that later
  // requests do not alter.
  std::lock_guard<std::mutex> lock(mutex_);
  return files_;
}

void DeferringFileSystem::serve() {
  std::vector<char> buffer(kBufferSize);
  for (;;) {
    // Each read delivers one whole request, never a part of one.
    const ssize_t size = read(device_, buffer.data(), buffer.size());
    if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT)) {
      continue;  // ENOENT: a request that was interrupted before it was read
    }
    // The cast keeps the comparison signed; without it a result of -1 would turn into a huge
    // number and pass as a request.
    if (size < static_cast<ssize_t>(sizeof(fuse_in_header))) {
      return;  // unmounted
    }
    answer(buffer.data(), static_cast<std::size_t>(size));
  }
}

// The error comes in as a positive number and goes out negative, without a body. ENOENT, for
// example, gives error -2 and a length of 16, the header alone. Header and body must go out in a
// single write whose size equals the stated length, or the kernel refuses the answer.
void DeferringFileSystem::reply(std::uint64_t unique, int error, const void* body,
                                std::size_t body_size) {
  fuse_out_header header{};
  header.unique = unique;
  header.error = -error;
  header.len = static_cast<std::uint32_t>(sizeof header + (error == 0 ? body_size : 0));
  std::vector<char> message(header.len);
  std::memcpy(message.data(), &header, sizeof header);
  if (error == 0 && body_size > 0) {
    std::memcpy(message.data() + sizeof header, body, body_size);
  }
  (void)write(device_, message.data(), message.size());
}

void DeferringFileSystem::answer(const char* request, std::size_t size) {
  fuse_in_header in;
  std::memcpy(&in, request, sizeof in);
  const char* body = request + sizeof in;
  const std::size_t body_size = size - sizeof in;
  // Held for the whole request, so files() sees the state before it or after it, not halfway.
  std::lock_guard<std::mutex> lock(mutex_);
  // Zero can mean "no such file" because node numbers for files start at 2.
  auto live_node = [&](const std::string& name) -> std::uint64_t {
    for (const auto& [node, known] : names_by_node_) {
      if (known == name && !files_[name].removed) {
        return node;
      }
    }
    return 0;
  };
  switch (in.opcode) {
    case FUSE_INIT: {
      fuse_init_in init;
      // The size of this request depends on the kernel, so no more is copied than was sent and
      // than fits.
      std::memcpy(&init, body, std::min(body_size, sizeof init));
      fuse_init_out out{};
      out.major = FUSE_KERNEL_VERSION;
      out.minor = std::min<std::uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
      out.max_readahead = init.max_readahead;
      out.max_write = kMaxWrite;
      out.max_background = 1;
      out.congestion_threshold = 1;
      reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_GETATTR: {
      fuse_attr_out out{};
      if (in.nodeid == FUSE_ROOT_ID) {
        out.attr = attributes(FUSE_ROOT_ID, 0);
      } else if (auto name = names_by_node_.find(in.nodeid); name != names_by_node_.end()) {
        out.attr = attributes(in.nodeid, files_[name->second].bytes_written);
      } else {
        reply(in.unique, ENOENT, nullptr, 0);
        return;
      }
      reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_LOOKUP: {
      const std::string name(body);
      const std::uint64_t node = in.nodeid == FUSE_ROOT_ID ? live_node(name) : 0;
      if (node == 0) {
        reply(in.unique, ENOENT, nullptr, 0);
        return;
      }
      fuse_entry_out out = entry(node, files_[name].bytes_written);
      reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_CREATE: {
      const std::string name(body + sizeof(fuse_create_in));
      if (live_node(name) != 0) {
        reply(in.unique, EEXIST, nullptr, 0);
        return;
      }
      // The root is 1, so the first file gets 2 and the next 3. Names are not erased from the map,
      // not even on removal, so a number is not given out twice.
      const std::uint64_t node = FUSE_ROOT_ID + 1 + names_by_node_.size();
      names_by_node_[node] = name;
      files_[name] = File{};
      // The answer to a create is these two structures back to back.
      struct {
        fuse_entry_out entry;
        fuse_open_out open;
      } out{};
      out.entry = entry(node, 0);
      // The node doubles as the file handle, which is how a later write finds its file.
      out.open.fh = node;
      reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_WRITE: {
      fuse_write_in write_in;
      std::memcpy(&write_in, body, sizeof write_in);
      // The data itself is dropped. The running sum also serves as the file size reported to the
      // kernel, which fits files written once from start to end.
      files_[names_by_node_[write_in.fh]].bytes_written += write_in.size;
      fuse_write_out out{};
      out.size = write_in.size;
      reply(in.unique, 0, &out, sizeof out);
      return;
    }
    case FUSE_FLUSH: {
      // What close() answers: here the error that was held back.
      files_[names_by_node_[in.nodeid]].closed = true;
      reply(in.unique, error_at_close_, nullptr, 0);
      return;
    }
    // The result of a release does not reach the program that closed the file, so an error here
    // would go unnoticed; that is why it is given on flush.
    case FUSE_RELEASE:
      reply(in.unique, 0, nullptr, 0);
      return;
    case FUSE_UNLINK: {
      const std::string name(body);
      if (live_node(name) == 0) {
        reply(in.unique, ENOENT, nullptr, 0);
        return;
      }
      // The entry is marked and kept, so a test can still see that the file existed and was
      // removed.
      files_[name].removed = true;
      reply(in.unique, 0, nullptr, 0);
      return;
    }
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
      return;  // never answered
    default:
      reply(in.unique, ENOSYS, nullptr, 0);
      return;
  }
}

}  // namespace vornik::testing
