/*
 * Serves reads from its own buffer and goes to the inner stream only when that is empty; the
 * unread bytes lie between m_Begin and m_End.
 */
#include "net/tcp/BufferedReadStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vg::net {

// The inner stream is kept by reference and must outlive this object. Capacity 0 is raised to 1.
BufferedReadStream::BufferedReadStream(NetworkStream& inner, std::size_t capacity,
                                       std::function<void()> beforeRefill)
    : m_Inner(inner), m_Buffer(std::max<std::size_t>(capacity, 1)), m_BeforeRefill(std::move(beforeRefill)) {}

int BufferedReadStream::Read(std::uint8_t* buffer, int size, std::string* error) {
  if (size <= 0) return 0;
  const auto wanted = static_cast<std::size_t>(size);
  if (Buffered() == 0) {
    if (m_BeforeRefill) m_BeforeRefill();
    if (wanted >= m_Buffer.size()) return m_Inner.Read(buffer, size, error);
    const int read = m_Inner.Read(m_Buffer.data(), static_cast<int>(m_Buffer.size()), error);
    // The buffer still counts as empty here, so the next call asks the inner stream again.
    if (read <= 0) return read;
    m_Begin = 0;
    m_End = static_cast<std::size_t>(read);
  }
  // With 10 bytes buffered and 16 wanted, this returns 10; the caller has to read again for the
  // other 6.
  const std::size_t count = std::min(wanted, Buffered());
  std::memcpy(buffer, m_Buffer.data() + m_Begin, count);
  m_Begin += count;
  return static_cast<int>(count);
}

bool BufferedReadStream::Write(const std::uint8_t* data, std::size_t size, std::string* error) {
  return m_Inner.Write(data, size, error);
}

}  // namespace vg::net
