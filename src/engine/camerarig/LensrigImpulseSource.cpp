/*
 * The shorter overloads fill in what the caller left out and forward the call, so each impulse
 * reaches the current manager through GenerateImpulseAt with both vectors set.
 */
#include "engine/camerarig/LensrigImpulseSource.h"

#include "engine/camerarig/LensrigImpulseManager.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void LensrigImpulseSource::GenerateImpulse() { GenerateImpulse(m_DefaultVelocity); }

void LensrigImpulseSource::GenerateImpulse(Vector3 velocity) { GenerateImpulseAt(node()->position(), velocity); }

void LensrigImpulseSource::GenerateImpulseAt(Vector3 position, Vector3 velocity) {
  LensrigImpulseManager::Current().AddImpulse(m_ImpulseDefinition, position, velocity);
}

}  // namespace vg::engine
