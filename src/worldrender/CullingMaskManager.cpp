/*
 * Passes a layer mask to the camera on the same node when the mask changes, or 0, which draws no
 * layer, while the component is inactive or disabled.
 */
#include "worldrender/CullingMaskManager.h"

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

void CullingMaskManager::SetLayerMask(int mask) {
  if (mask == m_LayerMask) return;
  m_LayerMask = mask;
  Apply();
}

void CullingMaskManager::Awake() {
  m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

void CullingMaskManager::Apply() {
  engine::Camera* camera = m_Camera.Get();
  // The reference is empty before Awake or when no camera was found then, so the lookup is
  // repeated.
  if (!camera) {
    camera = GetComponent<engine::Camera>();
    m_Camera = engine::Ref<engine::Camera>(camera);
  }
  if (camera) camera->SetCullingMask(isActiveAndEnabled() ? m_LayerMask : 0);
}

void RegisterCullingMaskTypes() {
  engine::TypeRegistry::Instance()
      .Register<CullingMaskManager, engine::Behaviour>("CullingMaskManager")
      .Field("m_LayerMask", &CullingMaskManager::m_LayerMask);
}

}  // namespace vg::worldrender
