#pragma once
// The renderer of a particle system. Like the real engine's renderers it has a shared material
// and, on first use of material(), an instance of its own: a copy of the shared material that
// then replaces it, so that changing it touches no other renderer. The instance is destroyed
// with the renderer.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class ParticleSystemRenderer final : public Component {
 public:
  const Ref<Material>& sharedMaterial() const { return m_SharedMaterial; }
  void SetSharedMaterial(Ref<Material> material);

  // The renderer's own material; made from the shared material when the renderer has none yet.
  // Null when the shared material is gone.
  Ref<Material> material();

 protected:
  void DestroyNow() override;

 private:
  Ref<Material> m_SharedMaterial;
  Ref<Material> m_Instance;
};

}  // namespace vg::engine
