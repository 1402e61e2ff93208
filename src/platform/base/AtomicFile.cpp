#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace eng {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int error) {
  throw std::runtime_error("cannot write " + path.string() + ": " + what + ": " + ErrnoText(error));
}

// Closes the descriptor and removes the temporary file unless the write went through.
struct TempFile {
  std::filesystem::path path;
  int fd = -1;
  bool keep = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!keep) ::unlink(path.c_str());
  }
};

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& target, const std::filesystem::path& temp) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(target, "writing the temporary file " + temp.string(), errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // A name unique to this process and call: two writers of the same target (two threads, or the
  // game and a tool) never share a temporary file.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";

  TempFile temp;
  temp.path = path;
  temp.path += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (temp.fd < 0) {
    temp.keep = true;  // not ours to remove
    Fail(path, "creating the temporary file " + temp.path.string(), errno);
  }
  WriteAll(temp.fd, bytes, path, temp.path);
  if (::fsync(temp.fd) != 0) Fail(path, "syncing the temporary file " + temp.path.string(), errno);
  if (::close(temp.fd) != 0) {
    temp.fd = -1;
    Fail(path, "closing the temporary file " + temp.path.string(), errno);
  }
  temp.fd = -1;
  if (::rename(temp.path.c_str(), path.c_str()) != 0) {
    Fail(path, "renaming " + temp.path.string() + " over it", errno);
  }
  temp.keep = true;

  // The rename itself reaches the disk only once the folder is synced.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) Fail(path, "opening the folder " + folder.string() + " to sync it", errno);
  int rc = ::fsync(dir);
  int error = errno;
  ::close(dir);
  // Some file systems cannot sync a folder; the rename is then as durable as they make it.
  if (rc != 0 && error != EINVAL && error != ENOTSUP) {
    Fail(path, "syncing the folder " + folder.string(), error);
  }
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  auto fail = [&](int error) -> std::runtime_error {
    return std::runtime_error("cannot read " + path.string() + ": " + ErrnoText(error));
  };
  // Opened without waiting: a FIFO would otherwise block until some writer turned up.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw fail(errno);
  }
  std::string out;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    throw fail(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("cannot read " + path.string() + ": " +
                             (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"));
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      throw fail(error);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace eng
