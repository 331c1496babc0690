/*
 * Takes the local bounds from the particle system GetComponent finds, or a default Bounds without
 * one.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Bounds ParticleSystemRenderer::localBounds() const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  return system ? system->localBounds() : Bounds();
}

}  // namespace vg::engine
