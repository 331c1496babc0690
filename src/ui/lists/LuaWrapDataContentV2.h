#pragma once
// The base of the script-facing data sources: the scripts count entries from 1, so the item of
// data index i is GetItemByIndex(i + 1).

#include "ui/lists/UIWrapDataContentT.h"

namespace vg::ui {

template <class TData, class TItem>
class LuaWrapDataContentV2 : public UIWrapDataContentT<TData, TItem> {
 public:
  TItem* GetItemByIndex(int index) override { return UIWrapDataContentT<TData, TItem>::GetItemByIndex(index - 1); }
};

}  // namespace vg::ui
