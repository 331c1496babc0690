#pragma once
// Switches a building's interior renderers as one: showing the interior hides them (they are
// the roof and walls drawn over it), hiding it shows them again. Destroyed renderers are skipped.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace vg::home {

class BuildingRoofLinkedHider final : public engine::Behaviour {
 public:
  void SetInteriorVisible(bool visible);

  std::vector<engine::Ref<engine::Renderer>> m_InteriorRenderers;
};

}  // namespace vg::home
