#pragma once
// The view ProtoModifier has of a request's script table, so the application core needs no Lua:
// the scripting layer adapts its tables to this interface.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vg::core {

// The runtime type of a leaf value as it came from the script; Other covers functions and the
// like, which are listed but cannot be written back.
enum class ProtoValueType { Int64, Double, Boolean, String, Other };

using ProtoKey = std::variant<std::int64_t, std::string>;

class ProtoTable {
 public:
  struct Field {
    ProtoKey key;
    // Set for a nested table; otherwise the leaf's type and text.
    std::shared_ptr<ProtoTable> table;
    ProtoValueType type = ProtoValueType::Other;
    std::string text;
  };

  virtual ~ProtoTable() = default;
  // The length of the array part (the script's # operator).
  virtual std::int64_t Length() const = 0;
  virtual std::vector<Field> Fields() const = 0;
  // The nested table under `key`, or nullptr when the value there is not a table.
  virtual std::shared_ptr<ProtoTable> GetTable(const ProtoKey& key) const = 0;
  // Stores a leaf value under a string key.
  virtual void Set(const std::string& key, const std::variant<std::int64_t, double, bool, std::string>& value) = 0;
};

}  // namespace vg::core
