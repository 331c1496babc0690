/*
 * Writes a file through a raw descriptor, with one mutex serialising the operations on it. A
 * descriptor of -1 means closed, and each operation tests it under the lock, so a late writer gets
 * an exception instead of touching a descriptor number the system may have reused.
 */
#include "assets/patch/PatchFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Failure.h"
#include "engine/base/FailureTranslation.h"

namespace vg::assets {

namespace {

[[noreturn]] void ThrowFileError(int error, const std::string& what) {
  std::rethrow_exception(engine::FailureFromErrno(error, what));
}

[[noreturn]] void ThrowClosed() { throw engine::IoFailure("Cannot access a closed file.", 0); }

}  // namespace

PatchFileStream::PatchFileStream(const std::string& path, std::int64_t position) {
  // O_TRUNC is left out for a positive position, as it would wipe the bytes the download wants to
  // continue behind.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (position > 0 ? 0 : O_TRUNC);
  m_Fd = ::open(path.c_str(), flags, 0644);
  if (m_Fd < 0) ThrowFileError(errno, "open " + path);
  if (position > 0 && ::lseek(m_Fd, position, SEEK_SET) < 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here;
    // errno is saved first because close may change it.
    const int error = errno;
    ::close(m_Fd);
    m_Fd = -1;
    ThrowFileError(error, "seek " + path);
  }
}

PatchFileStream::~PatchFileStream() { Close(); }

void PatchFileStream::Write(const char* data, std::size_t size) {
  // Held for the whole loop, so a Close from another thread waits until all of this block is
  // written or the write fails.
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) ThrowClosed();
  while (size > 0) {
    const ssize_t written = ::write(m_Fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, "write");
    }
    // write may take fewer bytes than asked; the loop goes on with the rest.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Writes go straight to the descriptor, so there is no buffer to empty; this only reports a closed
// stream and does not force data to storage.
void PatchFileStream::Flush() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) ThrowClosed();
}

void PatchFileStream::Truncate() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) ThrowClosed();
  if (::ftruncate(m_Fd, 0) != 0) ThrowFileError(errno, "truncate");
  // ftruncate leaves the file offset where it was; without the seek the next write would leave a
  // gap of zeros before it.
  if (::lseek(m_Fd, 0, SEEK_SET) < 0) ThrowFileError(errno, "seek");
}

void PatchFileStream::Close() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = -1;
}

}  // namespace vg::assets
