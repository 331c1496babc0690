#pragma once
// The renderer of a particle system. Like every renderer it has a shared material and, on first
// use of material(), an instance of its own (see Renderer). Its bounds are the particle
// system's simulated extent.

#include "engine/render/Renderer.h"

namespace vg::engine {

enum class ParticleSystemRenderMode { Billboard, Stretch, HorizontalBillboard, VerticalBillboard, Mesh, None };

class ParticleSystemRenderer final : public Renderer {
 public:
  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  float minParticleSize = 0.0f;
  float maxParticleSize = 0.5f;

  Bounds localBounds() const override;
};

}  // namespace vg::engine
