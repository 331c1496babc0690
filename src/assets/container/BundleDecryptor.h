#pragma once
// The decryption service of a package's built-in bundles. Before every bundle load it makes sure
// it has the two keys (the bundle key and the IV master key, Base64 texts from the key builder);
// with both it opens the bundle as a container, without them as a plain file.
//
//   BundleDecryptor decryptor(keyBuilder);
//   auto source = decryptor.LoadAssetBundle({bundleName, loadPath, crc});
//   ... the engine loads the bundle from source->Stream() (or source->FilePath()), and the
//   bundle keeps the source until it is released ...
//
// Key bytes are never logged or put into an error message.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/container/BundleSource.h"

namespace vg::assets {

// The package's description of one file.
struct DecryptFileInfo {
  std::string bundleName;    // the package's bundle name, from which the IV is derived
  std::string fileLoadPath;  // where the file is on disk
  std::uint32_t fileLoadCrc = 0;  // not used by this service
};

class BundleDecryptor {
 public:
  // Returns (bundle key text, IV master text), both Base64; empty strings while it has none.
  using KeyBuilder = std::function<std::pair<std::string, std::string>()>;

  explicit BundleDecryptor(KeyBuilder keyBuilder) : m_KeyBuilder(std::move(keyBuilder)) {}
  ~BundleDecryptor();
  BundleDecryptor(const BundleDecryptor&) = delete;
  BundleDecryptor& operator=(const BundleDecryptor&) = delete;

  // For the engine's synchronous and asynchronous bundle loads. Throw KeyFormatError for key text
  // that is not Base64, IoError when the container cannot be opened, and the header errors of
  // AesCtrDecryptionStream (a plain bundle read with the keys present is "Invalid bundle header").
  std::unique_ptr<BundleSource> LoadAssetBundle(const DecryptFileInfo& file);
  std::unique_ptr<BundleSource> LoadAssetBundleAsync(const DecryptFileInfo& file);
  // Raw files of a package served by this decryptor are not encrypted: both throw
  // NotImplementedError.
  std::vector<std::uint8_t> ReadFileData(const DecryptFileInfo& file);
  std::string ReadFileText(const DecryptFileInfo& file);

  bool HasKeys() const { return m_MasterKey && m_IvMaterKey; }

 private:
  void EnsureKeys();
  std::unique_ptr<BundleSource> OpenBundle(const DecryptFileInfo& file);

  KeyBuilder m_KeyBuilder;
  std::optional<std::vector<std::uint8_t>> m_MasterKey;
  std::optional<std::vector<std::uint8_t>> m_IvMaterKey;
};

}  // namespace vg::assets
