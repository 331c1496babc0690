/*
 * Serves reads from an owned byte vector, with a position that Read and Seek share and a closed
 * flag that makes both throw.
 */
#include "assets/container/MemoryReadStream.h"

#include <algorithm>
#include <cstring>

#include "assets/container/ContainerErrors.h"

namespace vg::assets {

void MemoryReadStream::ThrowIfClosed() const {
  if (m_Closed) throw IoError("Stream is closed");
}

std::size_t MemoryReadStream::Read(std::span<std::uint8_t> buffer) {
  ThrowIfClosed();
  const auto size = static_cast<std::int64_t>(m_Bytes.size());
  // Must come before the subtraction below: past the end, the negative difference would turn into
  // a huge unsigned count.
  if (m_Position >= size) return 0;
  const auto count = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), size - m_Position));
  // An empty buffer may have a null data pointer, which memcpy must not be given.
  if (count > 0) std::memcpy(buffer.data(), m_Bytes.data() + m_Position, count);
  m_Position += static_cast<std::int64_t>(count);
  return count;
}

std::int64_t MemoryReadStream::Seek(std::int64_t offset, SeekOrigin origin) {
  ThrowIfClosed();
  m_Position = SeekTarget(offset, origin, m_Position, Length());
  return m_Position;
}

std::int64_t MemoryReadStream::Length() const {
  ThrowIfClosed();
  return static_cast<std::int64_t>(m_Bytes.size());
}

void MemoryReadStream::Close() {
  if (m_Closed) return;
  m_Closed = true;
  m_Bytes.clear();
  // clear() alone keeps the capacity allocated.
  m_Bytes.shrink_to_fit();
}

}  // namespace vg::assets
