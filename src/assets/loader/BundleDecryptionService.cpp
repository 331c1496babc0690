/*
 * Opens a bundle through the decryptor and wraps the resulting source as the engine's stream.
 * Reads, seeks and length queries go to one stream chosen at construction: the source's decrypting
 * stream or a file opened here.
 */
#include "assets/loader/BundleDecryptionService.h"

#include <stdexcept>

#include "assets/container/FileReadStream.h"

namespace vg::assets {
BundleSourceReadStream::BundleSourceReadStream(std::unique_ptr<BundleSource> source)
    : m_Source(std::move(source)) {
  if (!m_Source) throw std::invalid_argument("source");
  m_Stream = m_Source->Stream();
  // A null stream marks a plain-file source. m_Stream does not own its target; m_Source or
  // m_PlainFile keeps it alive.
  if (m_Stream == nullptr) {
    m_PlainFile = std::make_unique<FileReadStream>(m_Source->FilePath());
    m_Stream = m_PlainFile.get();
  }
}

BundleSourceReadStream::~BundleSourceReadStream() {
  // The source never sees this file, so its Release() cannot close it.
  if (m_PlainFile) m_PlainFile->Close();
  m_Source->Release();
}

std::size_t BundleSourceReadStream::Read(std::span<std::uint8_t> buffer) {
  return m_Stream->Read(buffer);
}

std::int64_t BundleSourceReadStream::Seek(std::int64_t offset, engine::BundleSeekOrigin origin) {
  return m_Stream->Seek(offset, origin);
}

std::int64_t BundleSourceReadStream::Length() const { return m_Stream->Length(); }

std::unique_ptr<engine::IBundleReadStream> BundleDecryptionService::OpenBundle(
    const engine::BundleFileInfo& file) {
  // The IV comes from the bundle name the package knows the bundle by.
  return std::make_unique<BundleSourceReadStream>(
      m_Decryptor.LoadAssetBundleAsync({file.bundleName, file.loadPath, 0}));
}

}  // namespace vg::assets
