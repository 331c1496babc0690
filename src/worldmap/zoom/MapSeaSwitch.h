#pragma once
// The slot through which the zoom layers switch the sea surface on and off. The world map knows
// nothing of the sea itself: the mode that owns the sea fills the slot when it registers its
// services, with two functions that read and write the live sea's enabled flag (they look the
// sea up each call, so the slot holds no state of a runtime, like the other registrations). An
// empty slot reads as enabled and ignores writes.
//
//   MapSeaSwitch::Set({&SeaEnabled, &SetSeaEnabled});   // returns the slot it replaces
//   if (MapSeaSwitch::IsEnabled() != wanted) MapSeaSwitch::SetEnabled(wanted);

namespace vg::worldmap {

class MapSeaSwitch {
 public:
  struct Slot {
    bool (*isEnabled)() = nullptr;
    void (*setEnabled)(bool) = nullptr;
  };
  static Slot Set(Slot slot);
  static bool IsEnabled();
  static void SetEnabled(bool enabled);
};

}  // namespace vg::worldmap
