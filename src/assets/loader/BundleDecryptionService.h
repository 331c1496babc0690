#pragma once
// Plugs the bundle container into the engine's packages: install one per package,
//   package->SetDecryptionService(std::make_shared<BundleDecryptionService>(keyBuilder));
// and the package reads its encrypted bundles through BundleDecryptor (a container when the
// keys are there, the plain file when they are not). The stream owns its BundleSource, so the
// container's file is closed when the package lets go of the stream.
//
// Errors of the decryptor (key text, I/O, bad header) leave OpenBundle as they are; the package
// fails the bundle's loads with their text.

#include <memory>

#include "assets/container/BundleDecryptor.h"
#include "assets/container/BundleSource.h"
#include "engine/packages/BundleStream.h"

namespace vg::assets {

class BundleSourceReadStream final : public engine::IBundleReadStream {
 public:
  // A plain-file source is read from its file.
  explicit BundleSourceReadStream(std::unique_ptr<BundleSource> source);
  ~BundleSourceReadStream() override;
  BundleSourceReadStream(const BundleSourceReadStream&) = delete;
  BundleSourceReadStream& operator=(const BundleSourceReadStream&) = delete;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  std::int64_t Seek(std::int64_t offset, engine::BundleSeekOrigin origin) override;
  std::int64_t Length() const override;

 private:
  std::unique_ptr<BundleSource> m_Source;
  std::unique_ptr<ReadStream> m_PlainFile;
  ReadStream* m_Stream = nullptr;
};

class BundleDecryptionService final : public engine::IBundleDecryptionService {
 public:
  explicit BundleDecryptionService(BundleDecryptor::KeyBuilder keyBuilder)
      : m_Decryptor(std::move(keyBuilder)) {}

  std::unique_ptr<engine::IBundleReadStream> OpenBundle(
      const engine::BundleFileInfo& file) override;

 private:
  BundleDecryptor m_Decryptor;
};

}  // namespace vg::assets
