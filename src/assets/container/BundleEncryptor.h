#pragma once
// The build-side writer of encrypted bundle containers (see AesCtrDecryptionStream.h for the
// format): "ACTR", the version byte 1, then the bundle encrypted with the container's
// counter-mode keystream under the IV derived from the bundle name. The body is produced in
// chunks of 65 536 bytes, each chunk's counter blocks encrypted in one cipher call; the counter
// arithmetic is this writer's own, so the reader's transform is checked against an independent
// implementation. The client never runs it; the build tool "vgbundleencryptor" does.
//
//   BundleEncryptor encryptor(bundleKeyBase64, ivMasterBase64);
//   encryptor.EncryptFile("build/ui_main.bundle", "out/ui_main.bundle", "ui_main.bundle");

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vg::assets {

class BundleEncryptor {
 public:
  static constexpr std::size_t kChunkSize = 65536;

  // Key texts in Base64 (KeyFormatError otherwise); the bundle key must decode to 16, 24 or 32
  // bytes ("Invalid key size. Key must be 16, 24, or 32 bytes long."), the IV master to at
  // least one byte.
  BundleEncryptor(std::string_view bundleKeyBase64, std::string_view ivMasterBase64);

  // The container of `plain` for the bundle `bundleName`.
  std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain, std::string_view bundleName) const;
  // Streams `input` into the container file `output` (written beside it and renamed into place);
  // std::runtime_error when a file cannot be read or written.
  void EncryptFile(const std::string& input, const std::string& output, std::string_view bundleName) const;

  // The container of `plain` under an explicit IV. std::invalid_argument for a key of another
  // size than 16, 24 or 32 bytes or an IV of another size than 16 ("Invalid IV size. IV must be
  // 16 bytes long.").
  static std::vector<std::uint8_t> EncryptWithIv(std::span<const std::uint8_t> plain,
                                                 std::span<const std::uint8_t> key,
                                                 std::span<const std::uint8_t> iv);
  // The same from stream to stream, chunk by chunk.
  static void EncryptStream(std::istream& in, std::ostream& out, std::span<const std::uint8_t> key,
                            std::span<const std::uint8_t> iv);

 private:
  std::vector<std::uint8_t> m_Key;
  std::vector<std::uint8_t> m_IvMaster;
};

}  // namespace vg::assets
