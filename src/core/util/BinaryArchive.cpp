#include "core/util/BinaryArchive.h"

#include <bit>

namespace vg::core {

static_assert(std::endian::native == std::endian::little,
              "object files are little-endian; add byte swapping for this target");

void BinaryArchive::Bytes(void* data, std::size_t size) {
  if (!IsReading()) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_Output->insert(m_Output->end(), bytes, bytes + size);
    return;
  }
  if (size > Remaining()) throw SerializeError("corrupt object file: unexpected end of data");
  std::memcpy(data, m_Input.data() + m_Offset, size);
  m_Offset += size;
}

std::uint32_t BinaryArchive::Count(std::size_t size, std::size_t minimumElementSize) {
  if (!IsReading()) {
    if (size > UINT32_MAX) throw SerializeError("object file: container too large to write");
    std::uint32_t count = static_cast<std::uint32_t>(size);
    Bytes(&count, sizeof count);
    return count;
  }
  std::uint32_t count = 0;
  Bytes(&count, sizeof count);
  if (static_cast<std::uint64_t>(count) * minimumElementSize > Remaining()) {
    throw SerializeError("corrupt object file: a count of " + std::to_string(count) +
                         " exceeds the remaining " + std::to_string(Remaining()) + " bytes");
  }
  return count;
}

void BinaryArchive::Value(std::string& text) {
  const std::uint32_t count = Count(text.size(), 1);
  if (IsReading()) text.resize(count);
  if (count > 0) Bytes(text.data(), count);
}

}  // namespace vg::core
