#pragma once
// A request's Lua table as ProtoModifier sees it. Reads and writes are raw (no metamethods), so
// listing or editing a request never runs script code and never raises a Lua error. The handle
// keeps the table alive; once its state has closed the table reads as empty and writes throw.

#include <memory>

#include "core/proto/ProtoTable.h"
#include "scripting/binding/LuaRef.h"

namespace vg::scripting {

class LuaProtoTable final : public core::ProtoTable {
 public:
  explicit LuaProtoTable(LuaTable table) : m_Table(std::move(table)) {}

  // Nullptr for an empty handle, so AddToQueue with nil holds no request data.
  static std::shared_ptr<core::ProtoTable> Wrap(const LuaTable& table);

  const LuaTable& Table() const { return m_Table; }

  std::int64_t Length() const override;
  // String and integer keys only; other keys cannot be addressed by a dotted path.
  std::vector<Field> Fields() const override;
  std::shared_ptr<core::ProtoTable> GetTable(const core::ProtoKey& key) const override;
  void Set(const std::string& key, const std::variant<std::int64_t, double, bool, std::string>& value) override;

 private:
  LuaTable m_Table;
};

}  // namespace vg::scripting
