#pragma once
// How a package reads an encrypted bundle: it asks the decryption service installed by the asset
// layer (which knows the container format and the keys) for a readable, seekable stream of the
// plain bundle bytes. Plain bundles are read from their files directly.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vg::engine {

enum class BundleSeekOrigin { Begin = 0, Current = 1, End = 2 };

class IBundleReadStream {
 public:
  virtual ~IBundleReadStream() = default;
  // Up to buffer.size() bytes at the current position; 0 at the end.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  // Returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, BundleSeekOrigin origin) = 0;
  virtual std::int64_t Length() const = 0;
};

// The package's description of one bundle file.
struct BundleFileInfo {
  std::string packageName;
  std::string bundleName;
  std::string loadPath;  // the file the bundle is read from (persistent copy or built-in)
};

class IBundleDecryptionService {
 public:
  virtual ~IBundleDecryptionService() = default;
  // The plain bytes of an encrypted bundle; throws (or returns null) when it cannot be opened.
  virtual std::unique_ptr<IBundleReadStream> OpenBundle(const BundleFileInfo& file) = 0;
};

}  // namespace vg::engine
