#pragma once
// The container's counter-mode keystream. The 16-byte initial counter block is read as two
// little-endian 64-bit halves, H (bytes 0-7) and L (bytes 8-15); block k of the body uses the
// 128-bit counter (H, L) + k written back in the same layout, encrypted with AES in single-block
// mode. This is not the usual big-endian counter increment, so the cipher's own CTR mode cannot
// be used: on processors with AES instructions the keystream comes from AesCounterKernel, the
// widest build the processor has (counters in registers, XOR in the same pass); elsewhere the
// counters are built here and encrypted as ECB blocks by the cipher library (AesKernel::Portable).
// All give the same bytes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "assets/container/AesCounterKernel.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace vg::assets {

class AesCtrTransform {
 public:
  static constexpr std::size_t kBlockSize = 16;

  // Fastest: the widest AES kernel of the processor (AesCounterKernel::Widest()), the cipher
  // library when it has none. CipherLibrary: always the library (AesKernel::Portable).
  enum class Implementation { Fastest, CipherLibrary };

  // iv must be 16 bytes (std::invalid_argument "IV must be 16 bytes"); key 16, 24 or 32 bytes
  // (std::invalid_argument otherwise).
  AesCtrTransform(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                  Implementation implementation = Implementation::Fastest);
  // With the named kernel (tests and benchmarks compare them); one the processor lacks is
  // std::invalid_argument.
  AesCtrTransform(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, AesKernel kernel);
  ~AesCtrTransform();
  AesCtrTransform(const AesCtrTransform&) = delete;
  AesCtrTransform& operator=(const AesCtrTransform&) = delete;

  // XORs buffer in place with the keystream from body offset `position` (>= 0, else
  // std::out_of_range); the buffer may start and end anywhere inside a block.
  void Transform(std::int64_t position, std::span<std::uint8_t> buffer);
  // The same keystream applied from `source` into `destination` (source.size() bytes; the
  // destination must hold at least as many, else std::invalid_argument). One pass over both, so
  // a body already in memory is decrypted without a copy first. The two may be the same bytes
  // but must not overlap otherwise.
  void Transform(std::int64_t position, std::span<const std::uint8_t> source,
                 std::span<std::uint8_t> destination);

  bool UsesProcessorKernel() const { return m_Kernel != nullptr; }
  AesKernel Kernel() const { return m_Kernel ? m_Kernel->Kind() : AesKernel::Portable; }

 private:
  void TransformWithKernel(std::uint64_t high, std::uint64_t low, std::size_t offsetInBlock,
                           std::span<const std::uint8_t> source, std::span<std::uint8_t> destination);

  // Library path: counters are written a word at a time and encrypted in place, 4 KB per cipher
  // call (so the cipher can pipeline its rounds over many blocks), never past the end of the
  // buffer; the keystream is then XORed in wide words.
  static constexpr std::size_t kBatchBlocks = 256;

  std::unique_ptr<AesCounterKernel> m_Kernel;
  EVP_CIPHER_CTX* m_EcbEncryptor = nullptr;
  std::uint64_t m_IvHigh = 0;
  std::uint64_t m_IvLow = 0;
  alignas(16) std::array<std::uint8_t, kBatchBlocks * kBlockSize> m_KeystreamBlocks{};
};

}  // namespace vg::assets
