#pragma once
// The slot through which the zoom layers switch the sea surface on and off. The world map knows
// nothing of the sea itself: the mode that owns the sea fills the slot when it registers its
// services (reading and writing its live sea's enabled flag). An empty slot reads as enabled and
// ignores writes. Per runtime.
//
//   MapSeaSwitch::Set({[] { return sea.enabled; }, [](bool on) { sea.enabled = on; }});
//   if (MapSeaSwitch::IsEnabled() != wanted) MapSeaSwitch::SetEnabled(wanted);

#include <functional>

namespace vg::worldmap {

class MapSeaSwitch {
 public:
  struct Slot {
    std::function<bool()> isEnabled;
    std::function<void(bool)> setEnabled;
  };
  static void Set(Slot slot);
  static bool IsEnabled();
  static void SetEnabled(bool enabled);
};

}  // namespace vg::worldmap
