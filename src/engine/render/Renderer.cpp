/*
 * Registers a renderer with the current world, makes its private material copies on demand, keeps
 * its world box and passes visibility changes to its node's components. m_SharedMaterials holds
 * what each slot uses and m_Instances, slot for slot, the copies this renderer has to destroy; a
 * slot is already private when both hold the same reference. Changes of the enabled flag and the
 * local box go on to m_World when it is set. The sorting layer functions search the current
 * RenderWorld's list, so their results depend on which world is current.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

Renderer::~Renderer() = default;

void Renderer::AttachedToNode() { RenderWorld::Current().AddRenderer(this); }

// Find may give null, so teardown goes on without a world. Only the copies in m_Instances are
// destroyed; materials found only in m_SharedMaterials are left alone.
void Renderer::DestroyNow() {
  if (RenderWorld* world = RenderWorld::Find()) world->RemoveRenderer(this);
  for (Ref<Material>& instance : m_Instances) {
    if (Material* m = instance.Get()) Object::Destroy(m);
  }
  m_Instances.clear();
  Component::DestroyNow();
}

bool Renderer::isActiveAndEnabled() const {
  return m_Enabled && !IsDestroyed() && node() != nullptr && node()->activeInHierarchy();
}

Ref<Material> Renderer::sharedMaterial() const {
  return m_SharedMaterials.empty() ? Ref<Material>() : m_SharedMaterials.front();
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (m_SharedMaterials.empty()) {
    m_SharedMaterials.push_back(std::move(material));
  } else {
    m_SharedMaterials.front() = std::move(material);
  }
}

// Leaves m_Instances as it is: old copies stay until material() or materials() replaces them, or
// until DestroyNow.
void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
  m_SharedMaterials = std::move(materials);
}

Ref<Material> Renderer::material() {
  if (m_SharedMaterials.empty()) return nullptr;
  // Only grows, so after a switch to a shorter list the surplus copies are still there for
  // DestroyNow.
  if (m_Instances.size() < m_SharedMaterials.size()) m_Instances.resize(m_SharedMaterials.size());
  Ref<Material>& shared = m_SharedMaterials.front();
  Ref<Material>& instance = m_Instances.front();
  if (instance && instance == shared) return instance;
  Material* source = shared.Get();
  if (source == nullptr) return nullptr;
  // A copy still here was made before the slot was given another material; it has to go before its
  // reference is overwritten.
  if (Material* old = instance.Get()) Object::Destroy(old);
  instance = Material::CreateCopy(*source, true);
  shared = instance;
  return instance;
}

std::vector<Ref<Material>> Renderer::materials() {
  if (m_Instances.size() < m_SharedMaterials.size()) m_Instances.resize(m_SharedMaterials.size());
  std::vector<Ref<Material>> out;
  for (std::size_t i = 0; i < m_SharedMaterials.size(); ++i) {
    Ref<Material>& shared = m_SharedMaterials[i];
    Ref<Material>& instance = m_Instances[i];
    // Slots {A, null, B} give {copy of A, null, copy of B}, and a second call returns the same
    // copies.
    if (!(instance && instance == shared)) {
      if (Material* source = shared.Get()) {
        if (Material* old = instance.Get()) Object::Destroy(old);
        instance = Material::CreateCopy(*source, true);
        shared = instance;
      }
    }
    out.push_back(shared);
  }
  return out;
}

void Renderer::SetSortingLayerID(int id) { m_SortingLayerId = SortingLayer::IsValid(id) ? id : 0; }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(m_SortingLayerId); }

void Renderer::SetSortingLayerName(std::string_view name) {
  m_SortingLayerId = SortingLayer::NameToID(name);
}

void Renderer::SetSortingOrder(int order) { m_SortingOrder = std::clamp(order, -32768, 32767); }

void Renderer::SetEnabled(bool enabled) {
  m_Enabled = enabled;
  if (m_World) m_World->RendererEnabledChanged(*this);
}

Bounds Renderer::bounds() const {
  const Scenode* n = node();
  if (n == nullptr) return localBounds();
  // Without a world nobody reports the sources' changes: work it out every time.
  if (m_World == nullptr || !reportsBoundsChanges()) {
    return GeometryUtility::TransformBounds(n->localToWorldMatrix(), localBounds());
  }
  const BoundsKey key{n->poseVersion(), m_OwnBoundsVersion, m_World->boundsSourcesVersion()};
  // m_OwnBoundsVersion starts at 1 and the kept key at 0, so the first call works the box out.
  // After that a move of any one of the three counts does.
  if (!(key == m_BoundsKey)) {
    m_WorldBounds = GeometryUtility::TransformBounds(n->localToWorldMatrix(), localBounds());
    m_BoundsKey = key;
  }
  return m_WorldBounds;
}

void Renderer::LocalBoundsChanged() {
  // Counted before the world is told, so that a bounds() call made from there no longer matches
  // the kept key.
  ++m_OwnBoundsVersion;
  if (m_World) m_World->RendererBoundsChanged(*this);
}

void Renderer::SetVisible(bool visible) {
  if (visible == m_Visible) return;
  // Stored before the handlers run, so they already read the new state from isVisible().
  m_Visible = visible;
  Scenode* n = node();
  if (n == nullptr) return;
  // Handlers may add or remove components: walk a snapshot by reference.
  const std::vector<Component*> components = n->components();
  for (Component* component : components) {
    // An earlier handler may have destroyed a component that the snapshot still lists.
    if (component->IsDestroyed()) continue;
    if (auto* handler = dynamic_cast<IVisibilityHandler*>(component)) {
      GuardedCall(component, [&] {
        if (visible) {
          handler->OnBecameVisible();
        } else {
          handler->OnBecameInvisible();
        }
      });
    }
  }
}

// ---- SortingLayer ----

int SortingLayer::Add(std::string_view name) { return RenderWorld::Current().AddSortingLayer(name); }

int SortingLayer::NameToID(std::string_view name) {
  for (const auto& layer : RenderWorld::Current().sortingLayers()) {
    if (layer.name == name) return layer.id;
  }
  return 0;
}

bool SortingLayer::IsValid(int id) {
  for (const auto& layer : RenderWorld::Current().sortingLayers()) {
    if (layer.id == id) return true;
  }
  return false;
}

std::string SortingLayer::IDToName(int id) {
  for (const auto& layer : RenderWorld::Current().sortingLayers()) {
    if (layer.id == id) return layer.name;
  }
  return {};
}

int SortingLayer::GetLayerValueFromID(int id) {
  const auto& layers = RenderWorld::Current().sortingLayers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // The position, not the id: the third layer in the list gives 2 whatever its id is.
    if (layers[i].id == id) return static_cast<int>(i);
  }
  return 0;
}

std::vector<std::string> SortingLayer::layerNames() {
  std::vector<std::string> out;
  for (const auto& layer : RenderWorld::Current().sortingLayers()) out.push_back(layer.name);
  return out;
}

void SortingGroup::SetSortingLayerName(std::string_view name) {
  m_LayerId = SortingLayer::NameToID(name);
}

const SortingGroup* SortingGroup::Of(const Renderer& renderer) {
  return renderer.node() ? renderer.node()->GetComponentInParent<SortingGroup>(true) : nullptr;
}

}  // namespace vg::engine
