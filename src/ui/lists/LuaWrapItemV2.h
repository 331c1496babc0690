#pragma once
// The base of the items of the script-facing lists: an item whose entries are script values.

#include "ui/lists/UIWrapItem.h"

namespace vg::ui {

template <class T>
class LuaWrapItemV2 : public UIWrapItemT<T> {};

}  // namespace vg::ui
