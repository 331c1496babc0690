#pragma once
// A read-only stream over a file on disk (open existing, read access, others may read too).

#include <cstdio>
#include <string>

#include "assets/container/ReadStream.h"

namespace vg::assets {

class FileReadStream final : public ReadStream {
 public:
  // Throws IoError when the file cannot be opened.
  explicit FileReadStream(const std::string& path);
  ~FileReadStream() override;
  FileReadStream(const FileReadStream&) = delete;
  FileReadStream& operator=(const FileReadStream&) = delete;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  // A position past the end is allowed (the next read returns 0); a negative one is not.
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Length() const override;
  std::int64_t Position() const override { return m_Position; }
  void Close() override;
  bool IsClosed() const override { return m_File == nullptr; }

 private:
  void ThrowIfClosed() const;

  std::FILE* m_File = nullptr;
  std::int64_t m_Position = 0;
  std::int64_t m_StdioPosition = -1;  // where stdio's own position is known to be; -1 unknown
};

}  // namespace vg::assets
