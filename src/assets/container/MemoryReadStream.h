#pragma once
// A read-only stream over bytes it owns; for containers that are already in memory.

#include <vector>

#include "assets/container/ReadStream.h"

namespace vg::assets {

class MemoryReadStream final : public ReadStream {
 public:
  explicit MemoryReadStream(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  // A position past the end is allowed (the next read returns 0); a negative one is not.
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Length() const override;
  std::int64_t Position() const override { return m_Position; }
  void Close() override;
  bool IsClosed() const override { return m_Closed; }
  std::span<const std::uint8_t> InMemoryBytes() const override {
    return m_Closed ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(m_Bytes);
  }

 private:
  void ThrowIfClosed() const;

  std::vector<std::uint8_t> m_Bytes;
  std::int64_t m_Position = 0;
  bool m_Closed = false;
};

}  // namespace vg::assets
