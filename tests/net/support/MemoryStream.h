#pragma once
// A NetworkStream over bytes in memory that hands them out in reads of at most `chunk` bytes,
// then reports the end of the stream (or an I/O error).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "net/tcp/NetworkStream.h"

namespace vg::test {

class MemoryStream final : public net::NetworkStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> bytes, std::size_t chunk = SIZE_MAX,
                        bool failAtEnd = false)
      : m_Bytes(bytes.begin(), bytes.end()), m_Chunk(std::max<std::size_t>(1, chunk)), m_FailAtEnd(failAtEnd) {}

  int Read(std::uint8_t* buffer, int size, std::string* error = nullptr) override {
    if (m_Position == m_Bytes.size()) {
      if (!m_FailAtEnd) return 0;
      if (error) *error = "Connection reset by peer";
      return -1;
    }
    const std::size_t count = std::min({static_cast<std::size_t>(size), m_Chunk, m_Bytes.size() - m_Position});
    std::memcpy(buffer, m_Bytes.data() + m_Position, count);
    m_Position += count;
    return static_cast<int>(count);
  }
  bool Write(const std::uint8_t* data, std::size_t size, std::string* = nullptr) override {
    written.insert(written.end(), data, data + size);
    return true;
  }
  std::size_t position() const { return m_Position; }

  std::vector<std::uint8_t> written;

 private:
  std::vector<std::uint8_t> m_Bytes;
  std::size_t m_Position = 0;
  std::size_t m_Chunk;
  bool m_FailAtEnd;
};

}  // namespace vg::test
