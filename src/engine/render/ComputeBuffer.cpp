/*
 * Stores the elements as one flat byte array and copies ranges in and out after checking stride
 * and bounds. The SetData and GetData templates pass their spans here as untyped bytes, and
 * Release returns the object to the invalid state that a rejected constructor also leaves.
 */
#include "engine/render/ComputeBuffer.h"

#include <fmt/format.h>

#include "engine/log/Logger.h"

namespace vg::engine {

ComputeBuffer::ComputeBuffer(int count, int stride) {
  if (count < 1 || stride < 1) {
    Debug::LogError(fmt::format("ComputeBuffer: count ({}) and stride ({}) must be positive.",
                                count, stride));
    return;
  }
  m_Count = count;
  m_Stride = stride;
  // Both factors are widened first, so the product is not computed in int.
  m_Data.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(stride));
}

bool ComputeBuffer::SetBytes(const void* data, std::size_t elements, std::size_t elementSize,
                             int start) {
  // With a count of 4, start 2 accepts 2 elements and refuses 3.
  if (!IsValid() || elementSize != static_cast<std::size_t>(m_Stride) || start < 0 ||
      static_cast<std::size_t>(start) + elements > static_cast<std::size_t>(m_Count)) {
    Debug::LogError("ComputeBuffer.SetData: the data does not fit the buffer (stride or range).");
    return false;
  }
  // An empty span may have a null pointer, which memcpy must not be given. At stride 16, start 2
  // writes from byte 32.
  if (elements > 0) {
    std::memcpy(m_Data.data() + static_cast<std::size_t>(start) * elementSize, data,
                elements * elementSize);
  }
  return true;
}

bool ComputeBuffer::GetBytes(void* out, std::size_t elements, std::size_t elementSize,
                             int start) const {
  if (!IsValid() || elementSize != static_cast<std::size_t>(m_Stride) || start < 0 ||
      static_cast<std::size_t>(start) + elements > static_cast<std::size_t>(m_Count)) {
    Debug::LogError("ComputeBuffer.GetData: the range does not fit the buffer (stride or range).");
    return false;
  }
  if (elements > 0) {
    std::memcpy(out, m_Data.data() + static_cast<std::size_t>(start) * elementSize,
                elements * elementSize);
  }
  return true;
}

void ComputeBuffer::Release() {
  m_Data.clear();
  // clear alone would keep the capacity.
  m_Data.shrink_to_fit();
  m_Count = 0;
  m_Stride = 0;
  if (!IsDestroyed()) Object::Destroy(this);
}

}  // namespace vg::engine
