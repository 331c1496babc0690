#pragma once
// The data source of a list whose entries are Lua tables, with LuaTableWrapItemV2 items. The
// scripts set three callbacks: item created (each new item, in place of onItemGenerated), and
// the width and height of an entry (its preferred size; min and flexible are 0). A size
// callback that fails or answers no number counts as 0, with one log line per layout pass.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/messaging/ScriptValue.h"
#include "ui/lists/LuaTableWrapItemV2.h"
#include "ui/lists/LuaWrapDataContentV2.h"

namespace vg::ui {

class LuaTableWrapDataContentV2 final : public LuaWrapDataContentV2<core::ScriptValue, LuaTableWrapItemV2> {
 public:
  using ItemGeneratedCallback = std::function<void(LuaTableWrapItemV2* item)>;
  // The entry's size; nothing when the answer is not a number. Throws when the call fails.
  using SizeCallback = std::function<std::optional<float>(const core::ScriptValue& entry)>;

  void AddItemGeneratedListener(ItemGeneratedCallback callback);
  void SetItemSizeCb(SizeCallback handleWidth, SizeCallback handleHeight);
  // Drops the three callbacks, then ClearAll.
  void ClearAllCllback();

  UIWrapItem* GenerateItem() override;
  void GetWrapSizes(int index, int axis, float& min, float& preferred, float& flexible) override;

 protected:
  void GetWrapSizesOfRange(int axis, int count, float* out) override;

 private:
  float AskSize(const SizeCallback& callback, int index, int axis);
  void ReportSizeFailure(int index, int axis, const std::string& why);

  std::shared_ptr<const ItemGeneratedCallback> m_OnItemGenerated;
  std::shared_ptr<const SizeCallback> m_HandleWidth;
  std::shared_ptr<const SizeCallback> m_HandleHeight;
  std::uint64_t m_SizeFailureReportedPass = 0;
};

}  // namespace vg::ui
