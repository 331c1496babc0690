#include "engine/storage/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vg::engine {

namespace {

// Writes all of `data`, resuming after signals and short writes.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

// ---- AppendFileWriter ----

AppendFileWriter::~AppendFileWriter() { Close(); }

AppendFileWriter::AppendFileWriter(AppendFileWriter&& other) noexcept
    : m_Fd(std::exchange(other.m_Fd, -1)),
      m_Path(std::move(other.m_Path)),
      m_Buffer(std::move(other.m_Buffer)),
      m_LastError(std::move(other.m_LastError)),
      m_LastErrno(other.m_LastErrno),
      m_BytesWritten(other.m_BytesWritten) {}

AppendFileWriter& AppendFileWriter::operator=(AppendFileWriter&& other) noexcept {
  if (this != &other) {
    Close();
    m_Fd = std::exchange(other.m_Fd, -1);
    m_Path = std::move(other.m_Path);
    m_Buffer = std::move(other.m_Buffer);
    m_LastError = std::move(other.m_LastError);
    m_LastErrno = other.m_LastErrno;
    m_BytesWritten = other.m_BytesWritten;
  }
  return *this;
}

bool AppendFileWriter::Open(const std::string& path) {
  Close();
  m_Path = path;
  m_LastError.clear();
  m_LastErrno = 0;
  m_BytesWritten = 0;
  m_Fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (m_Fd < 0) return Fail("open");
  return true;
}

bool AppendFileWriter::Write(std::string_view data) {
  if (m_Fd < 0) {
    m_LastError = "not open";
    return false;
  }
  if (m_Buffer.size() + data.size() > kBufferBytes && !Flush()) return false;
  if (data.size() >= kBufferBytes) {
    if (!WriteAll(m_Fd, data.data(), data.size())) return Fail("write");
    m_BytesWritten += data.size();
    return true;
  }
  m_Buffer.append(data);
  return true;
}

bool AppendFileWriter::Flush() {
  if (m_Fd < 0) return m_Buffer.empty();
  if (m_Buffer.empty()) return true;
  const bool ok = WriteAll(m_Fd, m_Buffer.data(), m_Buffer.size());
  if (ok) m_BytesWritten += m_Buffer.size();
  m_Buffer.clear();
  return ok || Fail("write");
}

bool AppendFileWriter::Sync() {
  if (!Flush()) return false;
  if (::fsync(m_Fd) != 0) return Fail("fsync");
  return true;
}

bool AppendFileWriter::Close() {
  if (m_Fd < 0) return true;
  bool ok = Flush();
  if (::close(m_Fd) != 0 && ok) ok = Fail("close");
  m_Fd = -1;
  return ok;
}

bool AppendFileWriter::Fail(const char* what) {
  m_LastErrno = errno;
  m_LastError = std::string(what) + " " + m_Path + ": " + FileUtil::ErrnoText(errno);
  return false;
}

// ---- FileUtil ----

namespace FileUtil {

std::string ErrnoText(int errorCode) {
  char buffer[256];
  // The GNU variant returns the text, which may or may not be in `buffer`.
  return ::strerror_r(errorCode, buffer, sizeof buffer);
}

ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  ReadFileResult result;
  auto fail = [&](ReadFileStatus status, int code) {
    result.status = status;
    result.errorCode = code;
    result.error = path + ": " + ErrnoText(code);
    result.content.clear();
    return result;
  };

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) return fail(ReadFileStatus::NotFound, code);
    if (code == EACCES || code == EPERM) return fail(ReadFileStatus::AccessDenied, code);
    return fail(ReadFileStatus::Error, code);
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(ReadFileStatus::Error, errno);
  if (!S_ISREG(info.st_mode)) return fail(ReadFileStatus::NotAFile, EISDIR);
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return fail(ReadFileStatus::TooLarge, EFBIG);

  // Read to the end rather than to the size seen, since a writer may still be appending.
  result.content.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(ReadFileStatus::Error, errno);
    }
    if (got == 0) break;
    if (result.content.size() + static_cast<std::size_t>(got) > maxBytes) {
      return fail(ReadFileStatus::TooLarge, EFBIG);
    }
    result.content.append(chunk, static_cast<std::size_t>(got));
  }
  result.status = ReadFileStatus::Ok;
  return result;
}

std::optional<std::int64_t> FileCreationTimeMicros(const std::string& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return std::nullopt;
  const struct statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
  return static_cast<std::int64_t>(stamp.tv_sec) * 1000000 + stamp.tv_nsec / 1000;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error) {
  AtomicWriteResult result = WriteFileAtomicallyDetailed(path, data);
  if (!result.ok()) SetError(error, std::move(result.error));
  return result.ok();
}

AtomicWriteResult WriteFileAtomicallyDetailed(const std::string& path, std::string_view data) {
  AtomicWriteResult result;
  const auto fail = [&](AtomicWriteResult::Step step, const std::string& what) {
    result.failedStep = step;
    result.errorCode = errno;
    result.error = what + ": " + ErrnoText(errno);
  };
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail(AtomicWriteResult::Step::WriteTemp, "open " + temp);
    return result;
  }
  if (!WriteAll(fd, data.data(), data.size())) {
    fail(AtomicWriteResult::Step::WriteTemp, "write " + temp);
  } else if (::fsync(fd) != 0) {
    fail(AtomicWriteResult::Step::WriteTemp, "fsync " + temp);
  }
  if (::close(fd) != 0 && result.ok()) fail(AtomicWriteResult::Step::WriteTemp, "close " + temp);
  if (result.ok() && ::rename(temp.c_str(), path.c_str()) != 0) {
    fail(AtomicWriteResult::Step::Rename, "rename " + temp);
  }
  if (!result.ok()) {
    ::unlink(temp.c_str());
    return result;
  }
  // The rename is durable only once the folder entry is on the device too.
  const int folder = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return result;
}

}  // namespace FileUtil

}  // namespace vg::engine
