#pragma once
// A structured buffer for shaders: `count` elements of `stride` bytes, kept on the CPU. Release
// frees the data and ends the buffer (references to it then report it gone).

#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "engine/object/Object.h"

namespace vg::engine {

class ComputeBuffer final : public Object {
 public:
  // A count or stride below 1 makes an invalid buffer (error logged).
  ComputeBuffer(int count, int stride);

  int count() const { return m_Count; }
  int stride() const { return m_Stride; }
  bool IsValid() const { return !IsDestroyed() && m_Count > 0 && m_Stride > 0; }

  // Copies elements of T (sizeof(T) must equal the stride) from `data` into the buffer at
  // `bufferStart`; elements that would run past the end are an error and nothing is copied.
  template <class T>
  bool SetData(std::span<const T> data, int bufferStart = 0) {
    return SetBytes(data.data(), data.size(), sizeof(T), bufferStart);
  }
  template <class T>
  bool GetData(std::span<T> out, int bufferStart = 0) const {
    return GetBytes(out.data(), out.size(), sizeof(T), bufferStart);
  }
  const std::vector<std::byte>& bytes() const { return m_Data; }

  void Release();

 private:
  bool SetBytes(const void* data, std::size_t elements, std::size_t elementSize, int start);
  bool GetBytes(void* out, std::size_t elements, std::size_t elementSize, int start) const;

  int m_Count = 0;
  int m_Stride = 0;
  std::vector<std::byte> m_Data;
};

}  // namespace vg::engine
