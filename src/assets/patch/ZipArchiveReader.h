#pragma once
// Read access to a zip archive through libzip: the entry list with what extraction must know
// about each entry, and an entry's bytes in fixed-size chunks.
//
//   ZipArchiveReader reader = ZipArchiveReader::OpenFile(path, "");
//   for (std::uint64_t i = 0; i < reader.EntryCount(); ++i) {
//     ZipEntryInfo entry = reader.Entry(i);
//     reader.ReadEntry(i, buffer, token, [&](std::string_view chunk) { Write(chunk); });
//   }
//
// Failures throw ZipFormatError, a cancelled token OperationCanceledError. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <span>
#include <string_view>

#include "engine/threading/CancellationToken.h"

struct zip;

namespace vg::assets {

struct ZipEntryInfo {
  std::string name;  // as stored (UTF-8), directory names end with '/'
  bool isDirectory = false;
  bool isSymlink = false;  // a Unix symbolic link, by the entry's external attributes
  std::uint64_t size = 0;  // uncompressed size as declared by the archive
};

class ZipArchiveReader {
 public:
  // Opens an archive file; `password` is used for encrypted entries when not empty.
  static ZipArchiveReader OpenFile(const std::string& path, const std::string& password);
  // Opens an archive held in memory; the bytes must outlive the reader.
  static ZipArchiveReader OpenMemory(std::string_view bytes);

  ~ZipArchiveReader();
  ZipArchiveReader(ZipArchiveReader&& other) noexcept;
  ZipArchiveReader& operator=(ZipArchiveReader&& other) noexcept;
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  std::uint64_t EntryCount() const;
  ZipEntryInfo Entry(std::uint64_t index) const;
  // Hands the entry's bytes to `sink` in chunks read into `buffer` (not empty; one buffer serves
  // every entry), checking `token` before each chunk. The archive's checksum is verified at the
  // end of the entry.
  void ReadEntry(std::uint64_t index, std::span<char> buffer, const engine::CancellationToken& token,
                 const std::function<void(std::string_view)>& sink) const;

 private:
  explicit ZipArchiveReader(zip* archive) : m_Archive(archive) {}

  zip* m_Archive = nullptr;
};

}  // namespace vg::assets
