#include "assets/container/FileReadStream.h"

#include <sys/stat.h>

#include "assets/container/ContainerErrors.h"

namespace vg::assets {

FileReadStream::FileReadStream(const std::string& path) : m_File(std::fopen(path.c_str(), "rb")) {
  if (m_File == nullptr) throw IoError("Cannot open file: " + path);
}

FileReadStream::~FileReadStream() { Close(); }

void FileReadStream::Close() {
  if (m_File == nullptr) return;
  std::fclose(m_File);
  m_File = nullptr;
}

void FileReadStream::ThrowIfClosed() const {
  if (m_File == nullptr) throw IoError("Stream is closed");
}

std::size_t FileReadStream::Read(std::span<std::uint8_t> buffer) {
  ThrowIfClosed();
  if (buffer.empty()) return 0;
  // The stdio position is set here, not in Seek, so a seek past the end costs nothing; reads
  // that go on where the last one ended keep stdio's buffer (small reads cost no system call).
  if (m_Position != m_StdioPosition) {
    m_StdioPosition = -1;
    if (::fseeko(m_File, static_cast<off_t>(m_Position), SEEK_SET) != 0) {
      throw IoError("File seek failed");
    }
  }
  const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), m_File);
  if (count < buffer.size() && std::ferror(m_File)) {
    std::clearerr(m_File);
    throw IoError("File read failed");
  }
  m_Position += static_cast<std::int64_t>(count);
  // At the end of the file stdio may know no more than the file had then: the next read seeks,
  // so a file that grew meanwhile is read on.
  m_StdioPosition = std::feof(m_File) ? -1 : m_Position;
  return count;
}

std::int64_t FileReadStream::Seek(std::int64_t offset, SeekOrigin origin) {
  ThrowIfClosed();
  // Only a seek from the end needs the file's length (a stat of the file).
  m_Position = SeekTarget(offset, origin, m_Position, origin == SeekOrigin::End ? Length() : 0);
  return m_Position;
}

std::int64_t FileReadStream::Length() const {
  ThrowIfClosed();
  struct stat status {};
  if (::fstat(::fileno(m_File), &status) != 0) throw IoError("File length unavailable");
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace vg::assets
