#include "island/ocean/BuoyantObject.h"

#include "island/ocean/GerstnerWavesJobs.h"

namespace vg::island {

void BuoyantObject::SetCenterOfMass(const engine::Vector3& value) {
  if ((value - m_CenterOfMass).sqrMagnitude() < 0.01f) return;
  m_CenterOfMass = value;
  if (enabled()) GerstnerWavesJobs::Update(this);
}

void BuoyantObject::SetHeight(float height) {
  m_CenterOfMass.y = height;
  // The unit mover sets the height and then enables an object that may be enabled already: the
  // new height has to reach the jobs either way.
  if (enabled()) GerstnerWavesJobs::Update(this);
}

void BuoyantObject::OnEnable() { GerstnerWavesJobs::Register(this); }

void BuoyantObject::OnDisable() { GerstnerWavesJobs::Unregister(this); }

}  // namespace vg::island
