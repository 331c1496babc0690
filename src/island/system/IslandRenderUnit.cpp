/*
 * Snaps a node to a pose once, then closes a share of the remaining gap each frame, with position
 * and rotation eased separately toward the stored target.
 */
#include "island/system/IslandRenderUnit.h"

#include "engine/loop/Time.h"
#include "engine/math/Mathf.h"
#include "engine/object/TypeRegistry.h"

namespace vg::island {

void IslandRenderUnit::Init(std::uint32_t instId, engine::Vector3 pos, float rot) {
  _instId = instId;
  _targetPos = pos;
  _targetRot = engine::Quaternion::Euler(0.0f, rot, 0.0f);
  node()->SetPositionAndRotation(_targetPos, _targetRot);
}

void IslandRenderUnit::SetHighlight(bool active) {
  if (engine::Scenode* effect = selectionEffect.Get()) effect->SetActive(active);
}

void IslandRenderUnit::Update() {
  engine::Scenode& self = *node();
  // The clamp keeps a long frame from overshooting: at lerpSpeed 10, a frame of 0.02 s covers 0.2
  // of the gap, and one of 0.1 s or more covers all of it.
  const float step = engine::Mathf::Clamp01(engine::Time::deltaTime() * lerpSpeed);
  // Closer than this the node is left untouched.
  if (engine::Vector3::Distance(self.position(), _targetPos) > 0.01f) {
    self.SetPosition(engine::Vector3::Lerp(self.position(), _targetPos, step));
  }
  if (engine::Quaternion::Angle(self.rotation(), _targetRot) > 0.1f) {
    self.SetRotation(engine::Quaternion::Slerp(self.rotation(), _targetRot, step));
  }
}

void RegisterIslandRenderUnitType() {
  engine::TypeRegistry::Instance()
      .Register<IslandRenderUnit, engine::Behaviour>("IslandRenderUnit")
      .Field("lerpSpeed", &IslandRenderUnit::lerpSpeed)
      .Field("animator", &IslandRenderUnit::animator)
      .Field("selectionEffect", &IslandRenderUnit::selectionEffect);
}

}  // namespace vg::island
