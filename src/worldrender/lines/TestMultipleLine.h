#pragma once
// Stress load for the line manager: each press of Z makes 1000 lines between random integer
// points of the ground square -50..49 with the component's material, registered at priority 0;
// every frame their V offset scrolls by -2 × frame time, wrapping from below 0 to 1.

#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Material;
}

namespace vg::worldrender {

class InstancingLine;

class TestMultipleLine final : public engine::Behaviour {
 public:
  static constexpr int kLinesPerPress = 1000;

  engine::Ref<engine::Material> material;

  void Update() override;
  void OnDestroy() override;
  // Makes and registers one press's lines.
  void AddLines();
  const std::vector<std::shared_ptr<InstancingLine>>& lines() const { return m_Lines; }

 private:
  std::vector<std::shared_ptr<InstancingLine>> m_Lines;
};

}  // namespace vg::worldrender
