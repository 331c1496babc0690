#pragma once
// A small binary archive for object files. A type takes part by a member
//
//   void Serialize(BinaryArchive& archive) { archive(level, name, items); }
//
// used for both writing and reading. Numbers are little-endian with fixed widths; texts and
// containers are a 32-bit count followed by their elements; std::optional and std::shared_ptr
// carry a presence byte. Every count read is checked against the bytes that remain, so a corrupt
// input throws SerializeError instead of allocating wildly.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace vg::core {

class SerializeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BinaryArchive;

template <class T>
concept ArchiveSerializable = requires(T& value, BinaryArchive& archive) { value.Serialize(archive); };

class BinaryArchive {
 public:
  // Writing into `output`.
  explicit BinaryArchive(std::vector<std::uint8_t>& output) : m_Output(&output) {}
  // Reading from `input` (which must outlive the archive).
  explicit BinaryArchive(std::span<const std::uint8_t> input) : m_Input(input) {}

  bool IsReading() const { return m_Output == nullptr; }
  std::size_t Remaining() const { return m_Input.size() - m_Offset; }

  template <class... T>
  void operator()(T&... values) {
    (Value(values), ...);
  }

  template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
  void Value(T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t byte = value ? 1 : 0;
      Bytes(&byte, 1);
      if (IsReading()) {
        if (byte > 1) throw SerializeError("corrupt object file: invalid bool");
        value = byte == 1;
      }
    } else {
      Bytes(&value, sizeof(T));
    }
  }

  void Value(std::string& text);

  template <ArchiveSerializable T>
  void Value(T& object) {
    // Bounds recursion through self-referencing types on corrupt input.
    if (++m_Depth > kMaxDepth) throw SerializeError("corrupt object file: nesting too deep");
    object.Serialize(*this);
    --m_Depth;
  }

  template <class T>
  void Value(std::vector<T>& items) {
    std::uint32_t count = Count(items.size(), MinimumSize<T>());
    if (IsReading()) {
      items.clear();
      items.resize(count);
    }
    for (auto& item : items) Value(item);
  }

  template <class K, class V, class... Rest>
  void Value(std::map<K, V, Rest...>& entries) { Dictionary(entries); }
  template <class K, class V, class... Rest>
  void Value(std::unordered_map<K, V, Rest...>& entries) { Dictionary(entries); }

  template <class T>
  void Value(std::optional<T>& value) {
    bool present = value.has_value();
    Value(present);
    if (IsReading()) {
      if (!present) {
        value.reset();
        return;
      }
      value.emplace();
    }
    if (present) Value(*value);
  }

  template <class T>
  void Value(std::shared_ptr<T>& value) {
    bool present = value != nullptr;
    Value(present);
    if (IsReading()) {
      value = present ? std::make_shared<T>() : nullptr;
    }
    if (present) Value(*value);
  }

  // Raw bytes: appended when writing, filled when reading.
  void Bytes(void* data, std::size_t size);

 private:
  template <class T>
  static constexpr std::size_t MinimumSize() {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return sizeof(T);
    else return 1;  // every other element takes at least one byte (a count or a presence flag)
  }

  // Writes a count, or reads one that the remaining bytes can hold.
  std::uint32_t Count(std::size_t size, std::size_t minimumElementSize);

  template <class D>
  void Dictionary(D& entries) {
    if (!IsReading()) {
      Count(entries.size(), 1);
      for (auto& [key, mapped] : entries) {
        auto keyCopy = key;
        Value(keyCopy);
        Value(mapped);
      }
      return;
    }
    const std::uint32_t count = Count(0, 2);
    entries.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      typename D::key_type key{};
      typename D::mapped_type mapped{};
      Value(key);
      Value(mapped);
      entries.insert_or_assign(std::move(key), std::move(mapped));
    }
  }

  std::vector<std::uint8_t>* m_Output = nullptr;
  std::span<const std::uint8_t> m_Input;
  std::size_t m_Offset = 0;
  int m_Depth = 0;
  static constexpr int kMaxDepth = 256;
};

}  // namespace vg::core
