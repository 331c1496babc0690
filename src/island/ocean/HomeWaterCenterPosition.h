#pragma once
// Publishes the centre of the home base's water ("_g_HomeWaterCenterPosition") and a distance
// scale ("_g_DistanceScale"). Several may be enabled; the one of the highest priority publishes
// (equal priorities: the last to update in a frame), and only on a change of 0.05 or more in x
// or z, or in the scale. The arbitration is shared by the whole runtime.

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::island {

class HomeWaterCenterPosition final : public engine::Behaviour {
 public:
  static constexpr float kMinChange = 0.05f;

  int priority = 0;
  float distanceScale = 1.0f;

  int id() const { return _id; }
  // The arbitration: the publishing instance's id and priority (-1 before any published).
  static int CurrentID();
  static int CurrentPriority();

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  int _id = 0;
  engine::Vector3 _newPos;
};

}  // namespace vg::island
