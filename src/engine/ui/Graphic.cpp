/*
 * Keeps a graphic's mesh, material state, canvas registration and raycast answer up to date.
 * Setters only raise dirty flags and queue the graphic once; the canvas update later calls
 * Rebuild, which regenerates what is flagged, and GraphicUpdateComplete then lets it queue again.
 * Enabling finds the canvas and dirties everything, while disabling undoes both the registration
 * and the queueing. The renderer tint stands apart from this path, so fades change it without any
 * rebuild. Raycasts walk a cached list of the components from the node up to the root.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

void Graphic::SetColor(Color color) {
  if (color.r == m_Color.r && color.g == m_Color.g && color.b == m_Color.b && color.a == m_Color.a) return;
  m_Color = color;
  SetVerticesDirty();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  const Color current = m_RendererColor;
  // Channels left out keep their present tint: CrossFadeAlpha(0.5) on a tint of (0.2, 0.3, 0.4, 1)
  // aims at (0.2, 0.3, 0.4, 0.5), and the white it passes is dropped.
  if (!useRGB) target = Color(current.r, current.g, current.b, target.a);
  if (!useAlpha) target.a = current.a;
  // Killed before the equality test, so a fade in progress stops even when the tint already equals
  // the new target.
  m_CrossFade.Kill();
  if (current == target) return;
  if (duration <= 0 || !isActiveAndEnabled()) {
    m_RendererColor = target;
    return;
  }
  // The tween's callbacks hold a Ref and test it at each call, since the tween may outlive the
  // graphic.
  Ref<Graphic> self(this);
  m_CrossFade = Tweens::To([self] { return self ? self->m_RendererColor : Color(); },
                           [self](const Color& c) {
                             if (Graphic* g = self.Get()) g->m_RendererColor = c;
                           },
                           target, duration)
                    .SetEase(Ease::Linear)
                    .SetUpdate(ignoreTimeScale)
                    .SetTarget(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::SetRaycastTarget(bool value) { m_RaycastTarget = value; }

void Graphic::SetRaycastPadding(Vector4 padding) {
  if (padding.ExactlyEquals(m_RaycastPadding)) return;
  m_RaycastPadding = padding;
  // Padding is not part of the mesh, so the canvas is told directly and no rebuild is queued.
  if (m_Canvas != nullptr) m_Canvas->RaycastShapesChanged();
}

Ref<Material> Graphic::materialForRendering() const {
  return m_Material != nullptr ? m_Material : Canvas::GetDefaultCanvasMaterial();
}

void Graphic::SetMaterial(Ref<Material> material) {
  if (material == m_Material) return;
  m_Material = std::move(material);
  SetMaterialDirty();
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() {
  if (!IsActive()) return;
  m_VertsDirty = true;
  Queue();
}

void Graphic::SetMaterialDirty() {
  if (!IsActive()) return;
  m_MaterialDirty = true;
  Queue();
}

void Graphic::Queue() {
  if (m_Queued) return;
  // Stores whether the registration was accepted; after a refusal, or with no active UI runtime,
  // the next change tries again.
  if (UIRuntime* ui = UIRuntime::Active()) m_Queued = ui->RegisterForGraphicRebuild(this);
}

void Graphic::Rebuild(CanvasUpdate update) {
  if (update != CanvasUpdate::PreRender) return;
  if (m_VertsDirty) {
    UpdateGeometry();
    m_VertsDirty = false;
  }
  if (m_MaterialDirty) {
    UpdateMaterial();
    m_MaterialDirty = false;
  }
}

void Graphic::UpdateGeometry() {
  m_Geometry.Clear();
  const RectTransform* rect = rectTransform();
  // A rectangle of negative width or height populates nothing, yet the modifiers below still run,
  // on an empty mesh.
  if (rect != nullptr && rect->rect().width >= 0 && rect->rect().height >= 0) OnPopulateMesh(m_Geometry);
  const auto& components = node()->components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto* modifier = dynamic_cast<IMeshModifier*>(components[i]);
    if (modifier == nullptr) continue;
    if (auto* behaviour = dynamic_cast<Behaviour*>(components[i]); behaviour && !behaviour->isActiveAndEnabled()) {
      continue;
    }
    modifier->ModifyMesh(m_Geometry);
  }
  ++m_GeometryRebuilds;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = VertexColor();
  vh.Clear();
  // Corners run lower left, upper left, upper right, lower right, with texture coordinates from
  // (0, 0) to (1, 1); the two triangles share the diagonal between vertices 0 and 2.
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector4(0, 0, 0, 0));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector4(0, 1, 0, 0));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector4(1, 1, 0, 0));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector4(1, 0, 0, 0));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rect = rectTransform();
  return rect ? rect->rect() : Rect();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  if (!isActiveAndEnabled()) return false;
  // Only the component types and the node chain are cached. Enabled states, sorting and group
  // settings are read afresh below, so changing them needs no new walk.
  if (!RaycastWalkHolds()) BuildRaycastWalk();
  bool ignoreParentGroups = false;
  std::size_t next = 0;
  for (const WalkNode& walkNode : m_WalkNodes) {
    bool continueTraversal = true;
    const std::size_t end = next + walkNode.components;
    for (; next < end; ++next) {
      const WalkComponent& c = m_WalkComponents[next];
      if (c.canvas != nullptr && c.canvas->isActiveAndEnabled() && c.canvas->overrideSorting()) {
        // Ends the walk only after this node's remaining components have been asked, so a filter
        // beside the canvas still counts.
        continueTraversal = false;
      }
      if (c.group != nullptr && c.group->isActiveAndEnabled()) {
        // Once a group ignores its parents, later groups are passed over, including any further
        // one on the same node, but other filters higher up can still reject the point.
        if (ignoreParentGroups) continue;
        if (!c.group->IsRaycastLocationValid()) return false;
        if (c.group->ignoreParentGroups()) ignoreParentGroups = true;
        continue;
      }
      if (c.filter == nullptr) continue;
      if (c.behaviour != nullptr && !c.behaviour->isActiveAndEnabled()) continue;
      if (!c.filter->IsRaycastLocationValid(screenPoint)) return false;
    }
    if (!continueTraversal) break;
  }
  return true;
}

bool Graphic::RaycastWalkHolds() const {
  const Scenode* n = node();
  std::size_t next = 0;
  for (const WalkNode& walkNode : m_WalkNodes) {
    // Cached pointers are only compared here, not followed, because the node or component behind
    // them may be gone.
    if (n != walkNode.node) return false;
    const std::vector<Component*>& components = n->components();
    if (components.size() != walkNode.components) return false;
    // By identity: another component may come to live where a destroyed one was.
    for (const Component* c : components) {
      const WalkComponent& known = m_WalkComponents[next++];
      if (c != known.component || c->GetInstanceID() != known.id) return false;
    }
    n = n->parent();
  }
  // Reaching null shows that the root is still the root: if it was given a parent, the cached
  // nodes all match but n is not null. An empty cache, as before the first raycast, does not hold
  // either.
  return n == nullptr && !m_WalkNodes.empty();
}

void Graphic::BuildRaycastWalk() const {
  m_WalkNodes.clear();
  m_WalkComponents.clear();
  for (const Scenode* n = node(); n != nullptr; n = n->parent()) {
    m_WalkNodes.push_back({n, n->components().size()});
    for (Component* c : n->components()) {
      WalkComponent known{c, c->GetInstanceID(), dynamic_cast<Canvas*>(c), dynamic_cast<CanvasGroup*>(c),
                          dynamic_cast<ICanvasRaycastFilter*>(c), nullptr};
      // The cast is kept because a filter need not be a behaviour; one that is not has no enabled
      // state and is consulted regardless.
      if (known.filter != nullptr) known.behaviour = dynamic_cast<Behaviour*>(c);
      m_WalkComponents.push_back(known);
    }
  }
}

void Graphic::CacheCanvas() {
  Canvas* found = nullptr;
  for (const Scenode* n = node(); n != nullptr && found == nullptr; n = n->parent()) {
    for (Component* c : n->components()) {
      auto* canvas = dynamic_cast<Canvas*>(c);
      if (canvas != nullptr && canvas->isActiveAndEnabled()) {
        found = canvas;
        break;
      }
    }
  }
  if (found == m_Canvas) return;
  if (m_Canvas != nullptr) m_Canvas->RemoveGraphic(this);
  m_Canvas = found;
  // The old number came from the previous canvas, so depth returns to -1 until the new one assigns
  // its own.
  m_Depth = -1;
  if (m_Canvas != nullptr && isActiveAndEnabled()) m_Canvas->AddGraphic(this);
}

void Graphic::OnEnable() {
  // Cleared so that CacheCanvas sees a change and registers; with the same canvas still stored it
  // would return early.
  m_Canvas = nullptr;
  CacheCanvas();
  SetAllDirty();
}

void Graphic::OnDisable() {
  if (m_Canvas != nullptr) m_Canvas->RemoveGraphic(this);
  m_Canvas = nullptr;
  if (UIRuntime* ui = UIRuntime::Find()) ui->UnregisterForGraphicRebuild(this);
  // Must go with the unregistering: left true, it would make Queue() return early after the next
  // enable.
  m_Queued = false;
  m_VertsDirty = false;
  m_MaterialDirty = false;
  // Called directly because SetLayoutDirty does nothing once the graphic is inactive, while the
  // layout must still close the gap.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnRectTransformDimensionsChange() {
  if (!IsActive()) return;
  SetVerticesDirty();
  // A size change made by the layout pass itself must not ask for another layout; the vertices are
  // dirtied either way, since the mesh follows the rectangle.
  if (UIRuntime* ui = UIRuntime::Active(); ui != nullptr && !ui->IsRebuildingLayout()) SetLayoutDirty();
}

void Graphic::OnCanvasHierarchyChanged() {
  if (!isActiveAndEnabled()) return;
  CacheCanvas();
}

}  // namespace vg::engine
