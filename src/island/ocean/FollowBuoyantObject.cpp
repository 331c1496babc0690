/*
 * Moves its node up and down with a floating object that its collider overlaps. A late update
 * either looks for a target or checks that the current one still overlaps, and then adds the
 * target's change in height to the node.
 */
#include "island/ocean/FollowBuoyantObject.h"

#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scenode.h"
#include "island/ocean/GerstnerWavesJobs.h"

namespace vg::island {

namespace {

// The collider may sit on a child of the floating object, so its parents are searched as well.
BuoyantObject* FloatingOwner(const engine::Collider& collider) {
  const engine::Scenode* node = collider.node();
  return node ? node->GetComponentInParent<BuoyantObject>() : nullptr;
}

}  // namespace

void FollowBuoyantObject::Awake() {
  engine::Scenode* own = node();
  m_Collider = engine::Ref<engine::Collider>(own->GetComponent<engine::Collider>());
  engine::Vector3 local = own->localPosition();
  local.y = 0.0f;
  own->SetLocalPosition(local);
}

void FollowBuoyantObject::LateUpdate() {
  const engine::Collider* own = m_Collider.Get();
  if (own == nullptr) return;
  // The floating transforms may still be written by the job chain of the last late update.
  GerstnerWavesJobs::Complete();

  const engine::Bounds bounds = own->bounds();
  const std::vector<engine::Collider*> hits =
      engine::Physics::OverlapBox(bounds.center, bounds.extents, node()->rotation());

  BuoyantObject* target = m_Target.Get();
  if (target == nullptr) {
    m_Target = nullptr;
    for (const engine::Collider* hit : hits) {
      if (hit == own) continue;
      if (BuoyantObject* found = FloatingOwner(*hit)) {
        m_Target = engine::Ref<BuoyantObject>(found);
        // The height at contact is only the starting point, so the node does not jump when it
        // gains a target.
        m_LastTargetY = found->node()->position().y;
        break;
      }
    }
    return;
  }
  bool stillUnder = false;
  for (const engine::Collider* hit : hits) {
    if (hit != own && FloatingOwner(*hit) == target) {
      stillUnder = true;
      break;
    }
  }
  // A replacement is looked for in the next late update, not in this one.
  if (!stillUnder) {
    m_Target = nullptr;
    return;
  }

  const float targetY = target->node()->position().y;
  const float dy = targetY - m_LastTargetY;
  // The stored height is left alone here, so tiny changes add up until they are large enough to
  // apply. A target going from 1.0 to 1.25 raises the node by 0.25.
  if (engine::Mathf::Approximately(dy, 0.0f)) return;
  engine::Scenode* self = node();
  self->SetPosition(self->position() + engine::Vector3(0, dy, 0));
  m_LastTargetY = targetY;
}

void FollowBuoyantObject::OnDisable() { m_Target = nullptr; }

}  // namespace vg::island
