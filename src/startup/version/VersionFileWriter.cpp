/*
 * Replaces a file's text through an atomic write and overwrites the target in place only when the
 * rename step was refused. The direct path reports an errno and the name of its failed step, which
 * Write turns into an exception.
 */
#include "startup/version/VersionFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/log/GLog.h"
#include "engine/base/FailureTranslation.h"
#include "engine/storage/FileUtil.h"

namespace vg::startup {

namespace {

// 0 on success, else the errno of the failed step; `what` names the step.
int WriteDirectly(const std::string& path, std::string_view text, std::string& what) {
  // O_TRUNC drops the old text at once, so old and new are not swapped as a unit here; that is why
  // Write tries the rename first.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    what = "open " + path;
    return errno;
  }
  std::size_t written = 0;
  int error = 0;
  // A write may take part of the text: if 60 of 100 bytes go out, the next round offers the 40
  // from offset 60. An interrupted call is repeated, and a result of 0 counts as EIO so that the
  // loop cannot spin.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      what = "write " + path;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) {
    error = errno;
    what = "fsync " + path;
  }
  // The descriptor is closed on failure too, but an earlier error keeps priority over one from
  // close.
  if (::close(fd) != 0 && error == 0) {
    error = errno;
    what = "close " + path;
  }
  return error;
}

}  // namespace

void VersionFileWriter::Write(const std::string& path, std::string_view text) {
  const engine::FileUtil::AtomicWriteResult atomic = engine::FileUtil::WriteFileAtomicallyDetailed(path, text);
  if (atomic.ok()) return;
  // A failure before the rename is thrown, with the target still holding its old text.
  if (atomic.failedStep != engine::FileUtil::AtomicWriteResult::Step::Rename) {
    std::rethrow_exception(engine::FailureFromErrno(atomic.errorCode, "write " + path + ".tmp"));
  }
  core::GLog::Error("[VERSIONINFOMGR] SaveVersionFile atomic write failed: " + atomic.error +
                    ", fallback to direct write.");
  std::string what;
  if (const int error = WriteDirectly(path, text, what); error != 0) {
    std::rethrow_exception(engine::FailureFromErrno(error, what));
  }
}

}  // namespace vg::startup
