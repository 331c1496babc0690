#pragma once
// The read-only stream over one container:
//
//   offset 0  "ACTR"   offset 4  version byte 1   offset 5..  the body, AES-CTR encrypted
//
// Body byte p is plain byte p XOR keystream byte p (see AesCtrTransform). Only the bytes that are
// read are decrypted, so seeking costs nothing and the bundle is never decrypted as a whole.
//
// The stream does not own the container's stream: closing it leaves the base stream open (the
// owner of both closes them, see BundleSource).

#include <array>
#include <cstdint>
#include <span>

#include "assets/container/AesCtrTransform.h"
#include "assets/container/ReadStream.h"

namespace vg::assets {

class AesCtrDecryptionStream final : public ReadStream {
 public:
  static constexpr std::array<std::uint8_t, 4> Magic{0x41, 0x43, 0x54, 0x52};  // "ACTR"
  static constexpr int Version = 1;

  // Reads the header at the base stream's current position. A short or wrong magic throws
  // InvalidDataError "Invalid bundle header"; a version other than 1 throws NotSupportedError
  // "Unsupported version: N" (-1 when the file ends first). Key and IV as AesCtrTransform.
  AesCtrDecryptionStream(ReadStream& encryptedStream, std::span<const std::uint8_t> key,
                         std::span<const std::uint8_t> iv);

  bool CanRead() const { return true; }
  bool CanSeek() const { return true; }
  bool CanWrite() const { return false; }

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  // Targets outside 0..Length() throw IoError "Seek out of range". Only moves the position.
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Length() const override { return m_DataLength; }
  std::int64_t Position() const override { return m_Position; }
  void Close() override { m_Closed = true; }
  bool IsClosed() const override { return m_Closed; }

  void Flush() {}
  // Both throw NotSupportedError: the stream is read-only.
  void SetLength(std::int64_t length);
  void Write(std::span<const std::uint8_t> buffer);

 private:
  void ThrowIfClosed() const;

  ReadStream& m_BaseStream;
  std::int64_t m_BodyStart = 0;
  std::int64_t m_DataLength = 0;
  std::int64_t m_Position = 0;
  bool m_Closed = false;
  AesCtrTransform m_Ctr;
};

}  // namespace vg::assets
