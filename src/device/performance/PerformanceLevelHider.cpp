/*
 * Both lifecycle hooks read the current performance level and pass it to HideByLevel, which picks
 * at most one list and switches its objects off through SetObjectsActive.
 */
#include "device/performance/PerformanceLevelHider.h"

#include "engine/scene/Scenode.h"

namespace vg::device {

using Level = PerformanceSuggestion::PerformanceLevel;

void PerformanceLevelHider::HideByLevel(Level level) {
  switch (level) {
    // The lists are not cumulative: a Low device leaves the mid list alone, so an object to be
    // hidden on both levels must be in both lists.
    case Level::Low: SetObjectsActive(lowHiddenObjects, false); break;
    case Level::Mid: SetObjectsActive(midHiddenObjects, false); break;
    case Level::High:
    case Level::Unknown: break;
  }
}

void PerformanceLevelHider::SetObjectsActive(const std::vector<engine::Ref<engine::Scenode>>& objects,
                                             bool active) {
  for (const auto& ref : objects) {
    if (engine::Scenode* node = ref.Get()) node->SetActive(active);
  }
}

void PerformanceLevelHider::Start() { HideByLevel(PerformanceSuggestion::GetPerformanceLevel()); }

void PerformanceLevelHider::OnEnable() { HideByLevel(PerformanceSuggestion::GetPerformanceLevel()); }

}  // namespace vg::device
