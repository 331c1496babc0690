#include "worldmap/zoom/MapSeaSwitch.h"

#include "engine/loop/Runtime.h"

namespace vg::worldmap {

namespace {

class MapSeaSwitchState final : public engine::RuntimeExtension {
 public:
  explicit MapSeaSwitchState(engine::Runtime&) {}
  MapSeaSwitch::Slot slot;
};

MapSeaSwitch::Slot* CurrentSlot() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return nullptr;
  return &runtime->Extension<MapSeaSwitchState>().slot;
}

}  // namespace

void MapSeaSwitch::Set(Slot slot) {
  if (Slot* current = CurrentSlot()) *current = std::move(slot);
}

bool MapSeaSwitch::IsEnabled() {
  Slot* slot = CurrentSlot();
  return slot == nullptr || !slot->isEnabled || slot->isEnabled();
}

void MapSeaSwitch::SetEnabled(bool enabled) {
  Slot* slot = CurrentSlot();
  if (slot != nullptr && slot->setEnabled) slot->setEnabled(enabled);
}

}  // namespace vg::worldmap
