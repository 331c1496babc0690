/*
 * Answers a renderer's bounds query by asking the node's particle system on each call, with
 * default bounds when there is none.
 */
#include "engine/animation/ParticleSystemRenderer.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Bounds ParticleSystemRenderer::localBounds() const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  return system ? system->localBounds() : Bounds();
}

}  // namespace vg::engine
