/*
 * Connects script callbacks to a list's data source: one runs for each item copied from the
 * template, the other two answer an entry's width and height while the list is laid out. Callbacks
 * are held through shared pointers, and a call takes its own reference first, so a callback may
 * replace or clear itself while it runs. Errors end here: a failed size becomes 0 and is logged.
 */
#include "ui/lists/LuaTableWrapDataContentV2.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/log/Guarded.h"
#include "ui/lists/SharedCallback.h"
#include "engine/log/Logger.h"

namespace vg::ui {

void LuaTableWrapDataContentV2::AddItemGeneratedListener(ItemGeneratedCallback callback) {
  m_OnItemGenerated = SharedCallback(std::move(callback));
}

void LuaTableWrapDataContentV2::SetItemSizeCb(SizeCallback handleWidth, SizeCallback handleHeight) {
  m_HandleWidth = SharedCallback(std::move(handleWidth));
  m_HandleHeight = SharedCallback(std::move(handleHeight));
}

void LuaTableWrapDataContentV2::ClearAllCllback() {
  m_OnItemGenerated.reset();
  m_HandleWidth.reset();
  m_HandleHeight.reset();
  ClearAll();
}

UIWrapItem* LuaTableWrapDataContentV2::GenerateItem() {
  UIWrapItem* item = CopyTemplate();
  if (item == nullptr) return nullptr;
  if (const std::shared_ptr<const ItemGeneratedCallback> callback = m_OnItemGenerated) {
    // The cast gives null when the template is not a LuaTableWrapItemV2, and the callback then
    // receives that null.
    auto* luaItem = dynamic_cast<LuaTableWrapItemV2*>(item);
    engine::GuardedCall(this, [&] { (*callback)(luaItem); });
  }
  return item;
}

void LuaTableWrapDataContentV2::GetWrapSizes(int index, int axis, float& min, float& preferred, float& flexible) {
  // Zeroed before the checks, so an early return still leaves defined sizes.
  min = preferred = flexible = 0.0f;
  if (templateItem() == nullptr || index < 0 || index >= Length()) return;
  const std::shared_ptr<const SizeCallback> callback = axis == 0 ? m_HandleWidth : m_HandleHeight;
  if (callback) preferred = AskSize(*callback, index, axis);
}

void LuaTableWrapDataContentV2::GetWrapSizesOfRange(int axis, int count, float* out) {
  // The buffer holds three floats per entry, so entry 2 fills out[6] to out[8].
  for (int i = 0; i < count; ++i, out += 3) GetWrapSizes(i, axis, out[0], out[1], out[2]);
}

float LuaTableWrapDataContentV2::AskSize(const SizeCallback& callback, int index, int axis) {
  std::optional<float> size;
  try {
    size = callback((*data())[static_cast<std::size_t>(index)]);
  } catch (const std::exception& error) {
    ReportSizeFailure(index, axis, error.what());
    return 0.0f;
  } catch (...) {
    ReportSizeFailure(index, axis, "unknown error");
    return 0.0f;
  }
  if (!size || !std::isfinite(*size)) {
    ReportSizeFailure(index, axis, "the callback answered no number");
    return 0.0f;
  }
  return *size;
}

void LuaTableWrapDataContentV2::ReportSizeFailure(int index, int axis, const std::string& why) {
  const std::uint64_t pass = SizePass();
  // Width and height failures share this pass number, so a failing width also silences a failing
  // height until the next pass.
  if (pass == m_SizeFailureReportedPass) return;
  m_SizeFailureReportedPass = pass;
  engine::Debug::LogError(fmt::format("LuaTableWrapDataContentV2: the {} callback of entry {} failed ({}); its size "
                                      "counts as 0 (further failures of this layout pass are not logged)",
                                      axis == 0 ? "width" : "height", index + 1, why),
                          this);
}

}  // namespace vg::ui
