#include "assets/container/AesCtrDecryptionStream.h"

#include <algorithm>
#include <string>

#include "assets/container/ContainerErrors.h"

namespace vg::assets {
namespace {

// Streams may hand out fewer bytes than asked; the header counts only once the stream has ended.
std::size_t ReadFully(ReadStream& stream, std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const std::size_t count = stream.Read(buffer.subspan(total));
    if (count == 0) break;
    total += count;
  }
  return total;
}

// Runs before the transform is built, so a bad header fails before any key is looked at.
std::int64_t ReadHeader(ReadStream& stream) {
  std::array<std::uint8_t, 4> magic{};
  if (ReadFully(stream, magic) < magic.size() || magic != AesCtrDecryptionStream::Magic) {
    throw InvalidDataError("Invalid bundle header");
  }
  std::array<std::uint8_t, 1> version{};
  const int value = ReadFully(stream, version) == 1 ? version[0] : -1;
  if (value != AesCtrDecryptionStream::Version) {
    throw NotSupportedError("Unsupported version: " + std::to_string(value));
  }
  return stream.Position();
}

}  // namespace

AesCtrDecryptionStream::AesCtrDecryptionStream(ReadStream& encryptedStream,
                                               std::span<const std::uint8_t> key,
                                               std::span<const std::uint8_t> iv)
    : m_BaseStream(encryptedStream),
      m_BodyStart(ReadHeader(encryptedStream)),
      m_DataLength(std::max<std::int64_t>(0, encryptedStream.Length() - m_BodyStart)),
      m_Ctr(key, iv) {}

void AesCtrDecryptionStream::ThrowIfClosed() const {
  if (m_Closed) throw IoError("Stream is closed");
}

std::size_t AesCtrDecryptionStream::Read(std::span<std::uint8_t> buffer) {
  ThrowIfClosed();
  if (buffer.empty() || m_Position >= m_DataLength) return 0;
  const auto wanted = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), m_DataLength - m_Position));
  // The body start is fixed at the header, so a base stream that shrinks later gives short reads
  // instead of a position before the body.
  const std::int64_t start = m_BodyStart + m_Position;
  std::size_t count = 0;
  const std::span<const std::uint8_t> inMemory = m_BaseStream.InMemoryBytes();
  if (!inMemory.empty()) {
    // Decrypted straight out of the base stream's bytes: one pass, no copy first. The base
    // stream is left where a read of it would have left it.
    if (start < static_cast<std::int64_t>(inMemory.size())) {
      count = std::min(wanted, inMemory.size() - static_cast<std::size_t>(start));
      m_Ctr.Transform(m_Position, inMemory.subspan(static_cast<std::size_t>(start), count), buffer);
    }
    m_BaseStream.Seek(start + static_cast<std::int64_t>(count), SeekOrigin::Begin);
  } else {
    m_BaseStream.Seek(start, SeekOrigin::Begin);
    count = m_BaseStream.Read(buffer.first(wanted));
    m_Ctr.Transform(m_Position, buffer.first(count));
  }
  m_Position += static_cast<std::int64_t>(count);
  return count;
}

std::int64_t AesCtrDecryptionStream::Seek(std::int64_t offset, SeekOrigin origin) {
  ThrowIfClosed();
  std::int64_t target = 0;
  if (!ResolveSeekTarget(offset, origin, m_Position, m_DataLength, target) || target < 0 ||
      target > m_DataLength) {
    throw IoError("Seek out of range");
  }
  m_Position = target;
  return m_Position;
}

void AesCtrDecryptionStream::SetLength(std::int64_t) {
  throw NotSupportedError("The decryption stream is read-only");
}

void AesCtrDecryptionStream::Write(std::span<const std::uint8_t>) {
  throw NotSupportedError("The decryption stream is read-only");
}

}  // namespace vg::assets
