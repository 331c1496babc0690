#pragma once
// A floating object: while enabled, the ocean's job chain sets its node's world y every frame so
// that its centre of mass (in the node's local space) rides on the building waves. Changes reach
// the jobs at the next late update of the ocean (GerstnerWavesJobs.h).

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::island {

void RegisterIslandServices();

class BuoyantObject final : public engine::Behaviour {
 public:
  const engine::Vector3& centerOfMass() const { return m_CenterOfMass; }
  // Ignored within 0.1 of the stored value; otherwise stored and, when enabled, marked changed.
  void SetCenterOfMass(const engine::Vector3& value);
  // Sets the centre's y; an enabled object is marked changed so the height reaches the jobs.
  void SetHeight(float height);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  friend class FloatingObjectRegistry;
  friend void RegisterIslandServices();

  engine::Vector3 m_CenterOfMass{0, 0, 0};
  bool m_InDirtySet = false;  // kept by the registry while the object waits in its dirty set
};

}  // namespace vg::island
