/*
 * Lets a component reach the AdvancedRenderer on its own node and mark that renderer's vertices
 * dirty when the component is switched on or off, or when animation writes its properties. Mesh
 * effects and the pixels-per-unit factor share two helpers for this, and each instance keeps its
 * own cached reference.
 */
#include "worldrender/renderers/BaseMeshEffect.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "worldrender/renderers/AdvancedRenderer.h"

namespace vg::worldrender {

namespace {

AdvancedRenderer* CachedRenderer(const engine::Component& self, engine::Ref<AdvancedRenderer>& cache) {
  // The lookup repeats on later calls while the cache is empty, so a renderer added to the node
  // after this component is still found.
  if (!cache && self.node() != nullptr) cache = engine::Ref<AdvancedRenderer>(self.node()->GetComponent<AdvancedRenderer>());
  return cache.Get();
}

void MarkVertices(AdvancedRenderer* renderer) {
  if (renderer != nullptr) renderer->SetVerticesDirty();
}

}  // namespace

AdvancedRenderer* BaseMeshEffect::renderer() { return CachedRenderer(*this, m_Renderer); }

void BaseMeshEffect::ModifyColor(engine::VertexHelper&) {}

bool BaseMeshEffect::NeedsGeometryForColor() const { return isActiveAndEnabled() && !handlesColor(); }

void BaseMeshEffect::OnEnable() { MarkVertices(renderer()); }
void BaseMeshEffect::OnDisable() { MarkVertices(renderer()); }
void BaseMeshEffect::OnDidApplyAnimationProperties() { MarkVertices(renderer()); }

float PixelsPerUnitModifier::pixelsPerUnit() const { return isActiveAndEnabled() ? m_PixelsPerUnit : 1.0f; }

void PixelsPerUnitModifier::SetPixelsPerUnit(float value) {
  // The clamp comes before the comparison, so setting 0 twice stores 0.0001 once and marks the
  // vertices once.
  if (value <= 0) value = 0.0001f;
  if (value == m_PixelsPerUnit) return;
  m_PixelsPerUnit = value;
  MarkVertices(renderer());
}

AdvancedRenderer* PixelsPerUnitModifier::renderer() { return CachedRenderer(*this, m_Renderer); }

void PixelsPerUnitModifier::OnEnable() { MarkVertices(renderer()); }
void PixelsPerUnitModifier::OnDisable() { MarkVertices(renderer()); }
void PixelsPerUnitModifier::OnDidApplyAnimationProperties() { MarkVertices(renderer()); }

}  // namespace vg::worldrender
