#pragma once
// Trigger ids: the UI event system's seventeen handler kinds, then the input module's four
// pinch events.

#include <typeindex>
#include <unordered_map>

namespace vg::scripting {

enum class LuaEventTriggerType : int {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
  InitializePotentialPinch = 17,
  BeginPinch = 18,
  Pinch = 19,
  EndPinch = 20,
};

inline constexpr int kLuaEventTriggerTypeCount = 21;

using TriggerTypeMappings = std::unordered_map<std::type_index, LuaEventTriggerType>;

// A new map from each handler interface to the id of the same name (21 pairs).
TriggerTypeMappings MakeTriggerTypeMappings();

}  // namespace vg::scripting
