#pragma once
// What the engine loads one bundle from: the plain file at its load path, or a container read
// through its decrypting stream. The source owns the container's file and the stream over it and
// is kept with the loaded bundle, because the engine reads from the stream for as long as the
// bundle stays loaded. Releasing the bundle releases the source, which closes both; Release() may
// run any number of times, and a reader that still holds the stream then gets IoError instead of
// touching a closed file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "assets/container/AesCtrDecryptionStream.h"
#include "assets/container/ReadStream.h"

namespace vg::assets {

class BundleSource {
 public:
  static std::unique_ptr<BundleSource> PlainFile(std::string path);
  // Reads the container header from `file` (see AesCtrDecryptionStream for the errors); on
  // failure `file` is closed before the error leaves.
  static std::unique_ptr<BundleSource> Container(std::string path, std::unique_ptr<ReadStream> file,
                                                 std::span<const std::uint8_t> key,
                                                 std::span<const std::uint8_t> iv);
  ~BundleSource() { Release(); }
  BundleSource(const BundleSource&) = delete;
  BundleSource& operator=(const BundleSource&) = delete;

  bool IsEncrypted() const { return m_Decrypting != nullptr; }
  const std::string& FilePath() const { return m_Path; }
  // The decrypted bundle bytes; null for a plain file.
  ReadStream* Stream() { return m_Decrypting.get(); }
  bool IsReleased() const { return m_Released; }
  void Release();

 private:
  explicit BundleSource(std::string path) : m_Path(std::move(path)) {}

  std::string m_Path;
  std::unique_ptr<ReadStream> m_File;
  std::unique_ptr<AesCtrDecryptionStream> m_Decrypting;  // reads m_File, so declared after it
  bool m_Released = false;
};

}  // namespace vg::assets
