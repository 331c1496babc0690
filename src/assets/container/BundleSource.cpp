/*
 * Builds a bundle source for either a plain path or an encrypted container, and closes the
 * container's two streams in dependency order.
 */
#include "assets/container/BundleSource.h"

namespace vg::assets {

std::unique_ptr<BundleSource> BundleSource::PlainFile(std::string path) {
  return std::unique_ptr<BundleSource>(new BundleSource(std::move(path)));
}

std::unique_ptr<BundleSource> BundleSource::Container(std::string path,
                                                      std::unique_ptr<ReadStream> file,
                                                      std::span<const std::uint8_t> key,
                                                      std::span<const std::uint8_t> iv) {
  std::unique_ptr<BundleSource> source(new BundleSource(std::move(path)));
  source->m_File = std::move(file);
  try {
    source->m_Decrypting = std::make_unique<AesCtrDecryptionStream>(*source->m_File, key, iv);
  } catch (...) {
    // The file was moved in, so the caller no longer has a handle with which to close it.
    source->m_File->Close();
    throw;
  }
  return source;
}

void BundleSource::Release() {
  m_Released = true;
  // The pointers stay set after closing, so Stream() still returns the closed stream.
  if (m_Decrypting) m_Decrypting->Close();
  if (m_File) m_File->Close();
}

}  // namespace vg::assets
