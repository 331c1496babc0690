#pragma once
// Makes an object that rests on a floating object rise and fall with it. Every late update it
// looks for the floating object under its own collider (a box overlap with the collider's world
// bounds, oriented like its node); the first overlapping collider with a BuoyantObject on its
// node or an ancestor becomes the target, and from then on the object moves by the target's
// change of world y. Once no overlapping collider belongs to the target any more, the target is
// dropped for that frame and the object keeps its height.

#include "engine/object/Object.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "island/ocean/BuoyantObject.h"

namespace vg::island {

class FollowBuoyantObject final : public engine::Behaviour {
 public:
  BuoyantObject* target() const { return m_Target.Get(); }
  float lastTargetY() const { return m_LastTargetY; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Collider> m_Collider;
  engine::Ref<BuoyantObject> m_Target;
  float m_LastTargetY = 0.0f;
};

}  // namespace vg::island
