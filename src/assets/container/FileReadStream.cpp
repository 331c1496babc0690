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
  // The stdio position is set here, not in Seek, so a seek past the end costs nothing.
  if (::fseeko(m_File, static_cast<off_t>(m_Position), SEEK_SET) != 0) {
    throw IoError("File seek failed");
  }
  const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), m_File);
  if (count < buffer.size() && std::ferror(m_File)) {
    std::clearerr(m_File);
    throw IoError("File read failed");
  }
  m_Position += static_cast<std::int64_t>(count);
  return count;
}

std::int64_t FileReadStream::Seek(std::int64_t offset, SeekOrigin origin) {
  ThrowIfClosed();
  m_Position = SeekTarget(offset, origin, m_Position, Length());
  return m_Position;
}

std::int64_t FileReadStream::Length() const {
  ThrowIfClosed();
  struct stat status {};
  if (::fstat(::fileno(m_File), &status) != 0) throw IoError("File length unavailable");
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace vg::assets
