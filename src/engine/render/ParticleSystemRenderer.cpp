#include "engine/render/ParticleSystemRenderer.h"

namespace vg::engine {

void ParticleSystemRenderer::SetSharedMaterial(Ref<Material> material) {
  m_SharedMaterial = std::move(material);
}

Ref<Material> ParticleSystemRenderer::material() {
  if (m_Instance && m_Instance == m_SharedMaterial) return m_Instance;
  Material* source = m_SharedMaterial.Get();
  if (source == nullptr) return nullptr;
  if (Material* old = m_Instance.Get()) Object::Destroy(old);
  Ref<Material> copy = Object::Create<Material>();
  copy->SetName(source->GetName() + " (Instance)");
  copy->CopyPropertiesFrom(*source);
  m_Instance = copy;
  m_SharedMaterial = copy;
  return copy;
}

void ParticleSystemRenderer::DestroyNow() {
  if (Material* instance = m_Instance.Get()) Object::Destroy(instance);
  Component::DestroyNow();
}

}  // namespace vg::engine
