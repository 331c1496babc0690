/*
 * Keeps one process-wide pair of function pointers in a function-local static and forwards reads
 * and writes to it, testing each pointer on its own since a slot may be half filled.
 */
#include "worldmap/zoom/MapSeaSwitch.h"

#include <utility>

namespace vg::worldmap {

namespace {

MapSeaSwitch::Slot& CurrentSlot() {
  static MapSeaSwitch::Slot slot;
  return slot;
}

}  // namespace

MapSeaSwitch::Slot MapSeaSwitch::Set(Slot slot) { return std::exchange(CurrentSlot(), slot); }

bool MapSeaSwitch::IsEnabled() {
  const Slot& slot = CurrentSlot();
  return slot.isEnabled == nullptr || slot.isEnabled();
}

void MapSeaSwitch::SetEnabled(bool enabled) {
  const Slot& slot = CurrentSlot();
  if (slot.setEnabled != nullptr) slot.setEnabled(enabled);
}

}  // namespace vg::worldmap
