#pragma once
// Deactivates one list of scene objects on Low devices and another on Mid devices, at Start and
// each time it is enabled. It does not follow level changes and never re-activates anything.
// At most one per node. Main thread only.

#include <vector>

#include "device/performance/PerformanceSuggestion.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Scenode;
}

namespace vg::device {

class PerformanceLevelHider final : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Scenode>> midHiddenObjects;
  std::vector<engine::Ref<engine::Scenode>> lowHiddenObjects;

  // Low: the low list; Mid: the mid list; High and Unknown: nothing.
  void HideByLevel(PerformanceSuggestion::PerformanceLevel level);
  // Missing and destroyed objects are skipped.
  static void SetObjectsActive(const std::vector<engine::Ref<engine::Scenode>>& objects,
                               bool active);

  void Start() override;
  void OnEnable() override;
};

}  // namespace vg::device
