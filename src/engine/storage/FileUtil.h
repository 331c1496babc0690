#pragma once
// Small file helpers over POSIX calls: an append writer that others may read beside, a bounded
// whole-file read, a file's creation time and an atomic replace.
//
//   AppendFileWriter log;
//   if (log.Open(path)) { log.Write("line\n"); log.Flush(); }   // readers open `path` themselves
//   auto read = FileUtil::ReadWholeFile(path, 1 << 20);
//   if (read.status == ReadFileStatus::Ok) Use(read.content);
//   FileUtil::WriteFileAtomically(path, bytes);                 // ".tmp" sibling, fsync, rename
//
// Nothing here throws; failures come back as statuses with the errno text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vg::engine {

// Keeps one file open for appending (O_APPEND, so every write lands at the end even when another
// writer appends too). Writes are buffered until Flush, Close or a full buffer. Not thread-safe:
// one owner thread at a time.
class AppendFileWriter {
 public:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  AppendFileWriter() = default;
  ~AppendFileWriter();
  AppendFileWriter(AppendFileWriter&& other) noexcept;
  AppendFileWriter& operator=(AppendFileWriter&& other) noexcept;
  AppendFileWriter(const AppendFileWriter&) = delete;
  AppendFileWriter& operator=(const AppendFileWriter&) = delete;

  // Opens (creating with mode 0644 when missing) and closes any file opened before. Parent
  // folders must exist.
  bool Open(const std::string& path);
  bool IsOpen() const { return m_Fd >= 0; }
  // False when the buffered data could not be handed to the file; the data is dropped then, so a
  // broken file does not grow the buffer without end.
  bool Write(std::string_view data);
  // Hands the buffered data to the file, where readers see it.
  bool Flush();
  // Also forces the data to the storage device.
  bool Sync();
  // Flushes and closes; false when the flush or the close failed.
  bool Close();

  const std::string& path() const { return m_Path; }
  // Text of the last failure ("" when none).
  const std::string& lastError() const { return m_LastError; }
  // errno of the last failure (0 when none, or when the writer was not open).
  int lastErrno() const { return m_LastErrno; }
  std::uint64_t bytesWritten() const { return m_BytesWritten; }

 private:
  bool Fail(const char* what);

  int m_Fd = -1;
  std::string m_Path;
  std::string m_Buffer;
  std::string m_LastError;
  int m_LastErrno = 0;
  std::uint64_t m_BytesWritten = 0;
};

enum class ReadFileStatus { Ok, NotFound, AccessDenied, TooLarge, NotAFile, Error };

struct ReadFileResult {
  ReadFileStatus status = ReadFileStatus::Error;
  std::string content;
  int errorCode = 0;  // errno of the failure, 0 when none
  std::string error;  // text of the failure
};

namespace FileUtil {

// The whole file when it holds at most `maxBytes`; a file that grows while it is read is cut at
// `maxBytes` + 1 and reported TooLarge.
ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxBytes);

// When the file was created (the file system's birth time), in microseconds since the Unix
// epoch; the modification time when the file system keeps no birth time; nullopt when the file
// cannot be queried.
std::optional<std::int64_t> FileCreationTimeMicros(const std::string& path);

// Replaces `path` with `data` so that a crash leaves either the old or the new content: writes
// `path` + ".tmp", syncs it, renames it over `path` and syncs the folder. On failure the old
// file is untouched, the ".tmp" file removed and `error` (when given) holds the reason.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);

// The same, telling which step failed, so a caller can fall back when only the swap was refused.
struct AtomicWriteResult {
  enum class Step { None, WriteTemp, Rename };
  Step failedStep = Step::None;
  int errorCode = 0;  // errno of the failure
  std::string error;
  bool ok() const { return failedStep == Step::None; }
};
AtomicWriteResult WriteFileAtomicallyDetailed(const std::string& path, std::string_view data);

// Text of an errno value ("No such file or directory").
std::string ErrnoText(int errorCode);

}  // namespace FileUtil

}  // namespace vg::engine
