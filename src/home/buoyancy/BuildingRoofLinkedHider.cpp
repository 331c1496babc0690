/*
 * Gives each live renderer the inverse of visible, so repeating a call changes nothing further.
 */
#include "home/buoyancy/BuildingRoofLinkedHider.h"

namespace vg::home {

void BuildingRoofLinkedHider::SetInteriorVisible(bool visible) {
  for (const engine::Ref<engine::Renderer>& renderer : m_InteriorRenderers) {
    if (engine::Renderer* live = renderer.Get()) live->SetEnabled(!visible);
  }
}

}  // namespace vg::home
