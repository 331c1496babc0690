#pragma once
// Binary object files: a header (magic, format version, the type's name, a presence byte)
// followed by the fields the type writes through its Serialize(BinaryArchive&) member.
//
//   SerializeUtility::NativeBinarySerialize(save, path);             // create or replace
//   auto save = SerializeUtility::NativeBinaryDeserialize<SaveData>(path);
//   auto maybe = SerializeUtility::NativeBinaryDeserialize<std::shared_ptr<SaveData>>(path);
//
// M may be the type itself, std::optional of it or std::shared_ptr of it; the last two can store
// and give back "nothing". A type names itself in files with
// `static constexpr std::string_view kSerializeTypeName`; otherwise its compiler name is used.
// Every failure (missing file, another type, corrupt data) throws SerializeError to the caller.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/util/BinaryArchive.h"

namespace vg::core {

namespace serialize_detail {

template <class M>
struct Stored {
  using Object = M;
  static constexpr bool kNullable = false;
  static bool Present(const M&) { return true; }
  static const Object& Get(const M& m) { return m; }
};
template <class T>
struct Stored<std::optional<T>> {
  using Object = T;
  static constexpr bool kNullable = true;
  static bool Present(const std::optional<T>& m) { return m.has_value(); }
  static const Object& Get(const std::optional<T>& m) { return *m; }
};
template <class T>
struct Stored<std::shared_ptr<T>> {
  using Object = T;
  static constexpr bool kNullable = true;
  static bool Present(const std::shared_ptr<T>& m) { return m != nullptr; }
  static const Object& Get(const std::shared_ptr<T>& m) { return *m; }
};

template <class T>
std::string_view TypeName() {
  if constexpr (requires { T::kSerializeTypeName; }) {
    return T::kSerializeTypeName;
  } else {
    return typeid(T).name();
  }
}

void WriteHeader(BinaryArchive& archive, std::string_view typeName, bool present);
// Checks magic, version and type name; answers whether an object follows.
bool ReadHeader(BinaryArchive& archive, std::string_view expectedTypeName);
void CheckFullyRead(const BinaryArchive& archive);
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// Object files are read whole, up to this size; a larger file is refused.
inline constexpr std::size_t kMaxObjectFileBytes = 64u << 20;
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

}  // namespace serialize_detail

class SerializeUtility {
 public:
  template <class M>
  static void NativeBinarySerialize(const M& obj, const std::filesystem::path& path) {
    using S = serialize_detail::Stored<M>;
    using Object = typename S::Object;
    std::vector<std::uint8_t> bytes;
    BinaryArchive archive(bytes);
    const bool present = S::Present(obj);
    serialize_detail::WriteHeader(archive, serialize_detail::TypeName<Object>(), present);
    // Writing does not change the object; Serialize is one member for both directions.
    if (present) archive.Value(const_cast<Object&>(S::Get(obj)));
    serialize_detail::WriteFile(path, bytes);
  }

  template <class M>
  static M NativeBinaryDeserialize(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = serialize_detail::ReadFile(path);
    return NativeBinaryDeserialize<M>(std::span<const std::uint8_t>(bytes));
  }

  template <class M>
  static M NativeBinaryDeserialize(std::span<const std::uint8_t> bytes) {
    using S = serialize_detail::Stored<M>;
    using Object = typename S::Object;
    BinaryArchive archive(bytes);
    if (!serialize_detail::ReadHeader(archive, serialize_detail::TypeName<Object>())) {
      if constexpr (S::kNullable) {
        serialize_detail::CheckFullyRead(archive);
        return M{};
      } else {
        throw SerializeError("object file holds nothing, but the requested type cannot be empty");
      }
    }
    M result{};
    if constexpr (std::is_same_v<M, std::optional<Object>>) {
      archive.Value(result.emplace());
    } else if constexpr (std::is_same_v<M, std::shared_ptr<Object>>) {
      result = std::make_shared<Object>();
      archive.Value(*result);
    } else {
      archive.Value(result);
    }
    serialize_detail::CheckFullyRead(archive);
    return result;
  }
};

}  // namespace vg::core
