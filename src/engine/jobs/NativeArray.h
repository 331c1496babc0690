#pragma once
// A fixed-length array of plain values that jobs read and write from the job workers.
//
//   NativeArray<float> heights(128, Allocator::Persistent);   // zero-filled
//   heights[3] = 1.5f;
//   JobHandle h = HeightJob{heights}.Schedule(transforms);     // the job holds a copy
//   h.Complete();
//   heights.Dispose();
//
// A NativeArray is a handle: copies share one block of memory, so a job struct that holds a copy
// writes into the same elements the main thread reads after Complete(). Dispose() frees the block
// for every copy (each reports isCreated() false afterwards); the block also goes when the last
// copy does. The allocator is a label of the intended lifetime (Temp within a frame, TempJob for
// the length of a job, Persistent until disposed); the memory is the same.
//
// Rules: the main thread completes every job that holds the array before it reads, writes or
// disposes it; a job writes only the elements of its own indices unless nothing else touches the
// array while it runs. Index access is bounds-checked in debug builds (std::out_of_range naming
// the index and the length), as is access to a disposed array; a failure inside a job is reported
// at that job's Complete().

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace vg::engine {

enum class Allocator { None, Temp, TempJob, Persistent };

enum class NativeArrayOptions { ClearMemory, UninitializedMemory };

template <class T>
class NativeArray {
  static_assert(std::is_trivially_copyable_v<T>, "NativeArray holds plain values");

 public:
  // Not created: length 0, isCreated() false.
  NativeArray() = default;
  NativeArray(int length, Allocator allocator,
              NativeArrayOptions options = NativeArrayOptions::ClearMemory) {
    if (length < 0) {
      throw std::invalid_argument("NativeArray length must not be negative (" +
                                  std::to_string(length) + ")");
    }
    if (allocator == Allocator::None) throw std::invalid_argument("NativeArray needs an allocator");
    m_Block = std::make_shared<Block>();
    m_Block->data = options == NativeArrayOptions::ClearMemory
                        ? std::make_unique<T[]>(static_cast<std::size_t>(length))
                        : std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(length));
    m_Block->length = length;
    m_Block->allocator = allocator;
  }
  NativeArray(std::span<const T> values, Allocator allocator)
      : NativeArray(static_cast<int>(values.size()), allocator,
                    NativeArrayOptions::UninitializedMemory) {
    std::copy(values.begin(), values.end(), m_Block->data.get());
  }

  bool isCreated() const { return m_Block && m_Block->data; }
  int length() const { return isCreated() ? m_Block->length : 0; }
  Allocator allocator() const { return isCreated() ? m_Block->allocator : Allocator::None; }

  T& operator[](int index) const {
#ifndef NDEBUG
    CheckIndex(index);
#endif
    return m_Block->data[static_cast<std::size_t>(index)];
  }

  T* data() const { return isCreated() ? m_Block->data.get() : nullptr; }
  std::span<T> AsSpan() const { return {data(), static_cast<std::size_t>(length())}; }
  T* begin() const { return data(); }
  T* end() const { return data() + length(); }

  // Frees the memory for every copy of this handle. Disposing an array that was never created
  // (or twice) does nothing.
  void Dispose() {
    if (m_Block) {
      m_Block->data.reset();
      m_Block->length = 0;
      m_Block->allocator = Allocator::None;
    }
    m_Block.reset();
  }

  // Copies `length` elements from source[sourceIndex] to destination[destinationIndex]; both
  // ranges must lie inside their arrays.
  static void Copy(const NativeArray& source, int sourceIndex, const NativeArray& destination,
                   int destinationIndex, int length) {
    if (length < 0 || sourceIndex < 0 || destinationIndex < 0 ||
        sourceIndex + length > source.length() ||
        destinationIndex + length > destination.length()) {
      throw std::out_of_range("NativeArray copy of " + std::to_string(length) +
                              " elements from " + std::to_string(sourceIndex) + " (length " +
                              std::to_string(source.length()) + ") to " +
                              std::to_string(destinationIndex) + " (length " +
                              std::to_string(destination.length()) + ") is out of range");
    }
    std::copy_n(source.data() + sourceIndex, length, destination.data() + destinationIndex);
  }
  static void Copy(const NativeArray& source, const NativeArray& destination, int length) {
    Copy(source, 0, destination, 0, length);
  }

 private:
  struct Block {
    std::unique_ptr<T[]> data;
    int length = 0;
    Allocator allocator = Allocator::None;
  };

  void CheckIndex(int index) const {
    if (!isCreated()) {
      throw std::logic_error("NativeArray has been disposed or was never created");
    }
    if (index < 0 || index >= m_Block->length) {
      throw std::out_of_range("NativeArray index " + std::to_string(index) +
                              " is out of range of length " + std::to_string(m_Block->length));
    }
  }

  std::shared_ptr<Block> m_Block;
};

}  // namespace vg::engine
