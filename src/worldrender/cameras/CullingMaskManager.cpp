/*
 * Keeps a layer mask and passes it to the camera on the same node. Changes to single layers are
 * folded into one mask and go through SetLayerMask, which calls Apply only when the value differs.
 * Enabling and disabling also end in Apply, so a mask changed while disabled is stored and shows
 * once the manager is enabled.
 */
#include "worldrender/cameras/CullingMaskManager.h"

#include <cstdint>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

void CullingMaskManager::SetLayerMask(int mask) {
  if (mask == m_LayerMask) return;
  m_LayerMask = mask;
  Apply();
}

void CullingMaskManager::UpdateCullingMask(std::span<const int> layerIds, bool isHide) {
  // Worked on as unsigned, so that bit 31 can be shifted and cleared without sign trouble. Id 33
  // wraps to bit 1.
  auto mask = static_cast<std::uint32_t>(m_LayerMask);
  for (int id : layerIds) {
    // Negative ids wrap like the positive ones: -1 is layer 31.
    const auto bit = std::uint32_t{1} << static_cast<unsigned>(((id % 32) + 32) % 32);
    mask = isHide ? (mask & ~bit) : (mask | bit);
  }
  SetLayerMask(static_cast<int>(mask));
}

engine::Camera* CullingMaskManager::camera() {
  if (m_Camera.Get() == nullptr) m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  return m_Camera.Get();
}

void CullingMaskManager::Awake() {
  m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

void CullingMaskManager::Apply() {
  if (engine::Camera* camera = this->camera()) camera->SetCullingMask(isActiveAndEnabled() ? m_LayerMask : 0);
}

void RegisterCullingMaskTypes() {
  engine::TypeRegistry::Instance()
      .Register<CullingMaskManager, engine::Behaviour>("CullingMaskManager")
      .Field("m_LayerMask", &CullingMaskManager::m_LayerMask);
}

}  // namespace vg::worldrender
