/*
 * Resolves canvas settings through the chain of enabled ancestor canvases, numbers graphics for
 * drawing and places the root rectangle. Getters such as scaleFactor read the root's field while
 * the setters write this canvas's own, so a scale set on a nested canvas has no effect on what its
 * getter returns. m_RaycastVersion ties the graphics list to the numbering: AddGraphic and
 * RemoveGraphic move it, and AssignDepths renumbers when it or the node order differs. An
 * m_PlacedWidth of -1 matches no screen, which makes the next screen-space UpdateRootRect place
 * the canvas again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/loop/Application.h"
#include "engine/render/Material.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

namespace {
// Disabled canvases are passed over, so the upward walks built on this continue to the next
// enabled ancestor and AssignDepths looks inside their nodes.
Canvas* EnabledCanvasOn(const Scenode* node) {
  for (Component* c : node->components()) {
    auto* canvas = dynamic_cast<Canvas*>(c);
    if (canvas != nullptr && canvas->isActiveAndEnabled()) return canvas;
  }
  return nullptr;
}
}  // namespace

Canvas* Canvas::parentCanvas() const {
  if (node() == nullptr) return nullptr;
  for (const Scenode* n = node()->parent(); n != nullptr; n = n->parent()) {
    if (Canvas* canvas = EnabledCanvasOn(n)) return canvas;
  }
  return nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

// Starts from this canvas whether or not it is enabled itself, so the result is never null; only
// the ancestors have to be enabled.
Canvas* Canvas::rootCanvas() const {
  const Canvas* canvas = this;
  while (Canvas* parent = canvas->parentCanvas()) canvas = parent;
  return const_cast<Canvas*>(canvas);
}

RenderMode Canvas::renderMode() const {
  const Canvas* root = rootCanvas();
  return root->m_RenderMode;
}

void Canvas::SetRenderMode(RenderMode mode) {
  if (mode == m_RenderMode) return;
  m_RenderMode = mode;
  HierarchyChanged();
}

Camera* Canvas::worldCamera() const { return rootCanvas()->m_WorldCamera.Get(); }

void Canvas::SetWorldCamera(Camera* camera) {
  if (camera == m_WorldCamera.Get()) return;
  m_WorldCamera = Ref<Camera>(camera);
  m_PlacedWidth = -1;
}

float Canvas::planeDistance() const { return rootCanvas()->m_PlaneDistance; }

void Canvas::SetPlaneDistance(float distance) {
  if (!std::isfinite(distance)) return;  // keeps the canvas where it can be drawn
  m_PlaneDistance = distance;
}

bool Canvas::pixelPerfect() const { return rootCanvas()->m_PixelPerfect; }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->m_ScaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
  // UpdateRootRect divides the screen size by the factor, so zero must not reach the field.
  if (!(factor > 0.0f)) factor = 1.0f;  // also NaN
  m_ScaleFactor = factor;
}

void Canvas::SetOverrideSorting(bool value) {
  if (value == m_OverrideSorting) return;
  m_OverrideSorting = value;
  HierarchyChanged();
}

int Canvas::sortingOrder() const {
  const Canvas* canvas = this;
  // Stops at the first overriding canvas, or at the root, whose own order counts with or without
  // the flag. A plain canvas inside an overriding one of order 5 therefore reports 5, whatever its
  // own field holds.
  while (!canvas->m_OverrideSorting) {
    Canvas* parent = canvas->parentCanvas();
    if (parent == nullptr) break;
    canvas = parent;
  }
  return canvas->m_SortingOrder;
}

void Canvas::SetSortingOrder(int order) { m_SortingOrder = order; }

int Canvas::sortingLayerID() const {
  const Canvas* canvas = this;
  while (!canvas->m_OverrideSorting) {
    Canvas* parent = canvas->parentCanvas();
    if (parent == nullptr) break;
    canvas = parent;
  }
  return canvas->m_SortingLayerID;
}

void Canvas::AddGraphic(Graphic* graphic) {
  // A repeated add leaves the version alone, so it causes no renumbering.
  if (std::find(m_Graphics.begin(), m_Graphics.end(), graphic) == m_Graphics.end()) {
    m_Graphics.push_back(graphic);
    ++m_RaycastVersion;
  }
}

void Canvas::RemoveGraphic(Graphic* graphic) {
  if (std::erase(m_Graphics, graphic) > 0) ++m_RaycastVersion;
}

bool Canvas::DepthOrderHolds() {
  if (m_DepthVersion != m_RaycastVersion || m_DepthOrder.empty() || m_DepthOrder.front().node != node()) {
    return false;
  }
  // A node moved to another parent or among its siblings, or destroyed, moves the hierarchy
  // generation; a new node carries no graphic until one is added (which changes the graphics
  // list). Otherwise the children of every node the numbering visited tell.
  if (m_DepthHierarchy == Scenode::HierarchyGeneration()) return true;
  // Runs through the flat child list in step with the visited nodes, since AssignDepths stored
  // both in the same order. For a root with children A and B, and C under A, the nodes are root,
  // A, C, B and the list is A, B, C: the root consumes two entries, A one.
  std::size_t next = 0;
  for (const VisitedNode& visited : m_DepthOrder) {
    if (visited.children < 0) continue;
    // The count is compared first so that GetChild stays in range. A parent precedes its children
    // in the list, so a stored node is dereferenced only after it was found again among its
    // parent's children; one that has left fails the pointer comparison first.
    if (visited.node->childCount() != visited.children) return false;
    for (int i = 0; i < visited.children; ++i) {
      if (visited.node->GetChild(i) != m_DepthChildren[next++]) return false;
    }
  }
  // The hierarchy moved somewhere else, so remembering the new generation lets the next call skip
  // this walk.
  m_DepthHierarchy = Scenode::HierarchyGeneration();
  return true;
}

void Canvas::AssignDepths() {
  if (node() == nullptr || DepthOrderHolds()) return;
  m_DepthOrder.clear();
  m_DepthChildren.clear();
  int depth = 0;
  // Depth first, without recursion into nested enabled canvases. Graphics of this canvas are
  // registered with it, so a nested canvas turning up or going away changes the graphics list.
  auto visit = [&](auto&& self, Scenode* n) -> void {
    // The canvas's own node is exempt, as its own enabled canvas would otherwise end the walk at
    // once.
    if (n != node() && EnabledCanvasOn(n) != nullptr) {
      m_DepthOrder.push_back({n, -1});
      return;
    }
    m_DepthOrder.push_back({n, n->childCount()});
    for (Component* c : n->components()) {
      // Depth advances on a match alone, so numbers run from 0 without gaps, and several graphics
      // on one node follow component order.
      if (auto* graphic = dynamic_cast<Graphic*>(c); graphic != nullptr && graphic->canvas() == this) {
        graphic->m_Depth = depth++;
      }
    }
    // All children are stored before descending into the first one; DepthOrderHolds relies on each
    // node's children lying side by side.
    for (int i = 0; i < n->childCount(); ++i) m_DepthChildren.push_back(n->GetChild(i));
    for (int i = 0; i < n->childCount(); ++i) self(self, n->GetChild(i));
  };
  visit(visit, node());
  m_DepthVersion = m_RaycastVersion;
  m_DepthHierarchy = Scenode::HierarchyGeneration();
}

void Canvas::UpdateRootRect() {
  if (node() == nullptr) return;
  const RenderMode mode = m_RenderMode;
  if (mode == RenderMode::WorldSpace) {
    // Recording the mode makes a later switch back to screen space differ from it and place the
    // canvas afresh.
    m_PlacedMode = mode;
    return;
  }
  if (mode == RenderMode::ScreenSpaceCamera && PlaceInFrontOfCamera()) return;
  const int width = Screen::width();
  const int height = Screen::height();
  if (width == m_PlacedWidth && height == m_PlacedHeight && m_ScaleFactor == m_PlacedScale &&
      mode == m_PlacedMode) {
    return;
  }
  m_PlacedWidth = width;
  m_PlacedHeight = height;
  m_PlacedScale = m_ScaleFactor;
  m_PlacedMode = mode;
  RectTransform* rect = GetComponent<RectTransform>();
  if (rect == nullptr) rect = node()->AddComponent<RectTransform>();
  node()->SetLocalScale(Vector3(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor));
  node()->SetLocalRotation(Quaternion::identity);
  rect->SetAnchorMin(Vector2::zero);
  rect->SetAnchorMax(Vector2::zero);
  rect->SetPivot(Vector2(0.5f, 0.5f));
  // Size and scale cancel out: a 1920 pixel wide screen at factor 2 gets a width of 960, which the
  // scale of 2 stretches back to 1920.
  rect->SetSizeDelta(Vector2(static_cast<float>(width), static_cast<float>(height)) / m_ScaleFactor);
  // Root: the anchor reference is the origin, so this puts the centre mid-screen, in the
  // screen's plane (also after standing in front of a camera).
  rect->SetAnchoredPosition3D(Vector3(width / 2.0f, height / 2.0f, 0));
}

bool Canvas::PlaceInFrontOfCamera() {
  const Camera* camera = m_WorldCamera.Get();
  if (camera == nullptr || camera->node() == nullptr) return false;
  // Placed every update: the camera may have moved. Unchanged values are not written again.
  m_PlacedWidth = -1;
  // The width left at -1 also means that losing the camera leads to a full overlay placement in
  // UpdateRootRect.
  m_PlacedMode = RenderMode::ScreenSpaceCamera;
  const Scenode* eye = camera->node();
  // At least one pixel, because the height is a divisor below.
  const float width = static_cast<float>(std::max(1, camera->pixelWidth()));
  const float height = static_cast<float>(std::max(1, camera->pixelHeight()));
  // The height of the camera's view at the plane, over the pixels it shows.
  const float viewHeight = camera->orthographic()
                               ? 2.0f * camera->orthographicSize()
                               : 2.0f * m_PlaneDistance * std::tan(camera->fieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
  const float unitsPerPixel = viewHeight / height;
  RectTransform* rect = GetComponent<RectTransform>();
  if (rect == nullptr) rect = node()->AddComponent<RectTransform>();
  // With an orthographic size of 5 the view is 10 units high; over 1000 pixels that is 0.01 units
  // per pixel. Factor 2 gives a scale of 0.02 and a height of 500, and 500 times 0.02 fills the 10
  // units.
  const float scale = unitsPerPixel * m_ScaleFactor;
  if (!node()->localScale().ExactlyEquals(Vector3(scale, scale, scale))) node()->SetLocalScale(Vector3(scale, scale, scale));
  const Quaternion facing = eye->rotation();
  if (!node()->rotation().ExactlyEquals(facing)) node()->SetRotation(facing);
  rect->SetAnchorMin(Vector2::zero);
  rect->SetAnchorMax(Vector2::zero);
  rect->SetPivot(Vector2(0.5f, 0.5f));
  rect->SetSizeDelta(Vector2(width, height) / m_ScaleFactor);
  const Vector3 centre = eye->position() + eye->forward() * m_PlaneDistance;
  const Scenode* parent = node()->parent();
  // The centre is a world point, so under a parent it is first brought into that parent's space.
  rect->SetAnchoredPosition3D(parent != nullptr ? parent->InverseTransformPoint(centre) : centre);
  return true;
}

void Canvas::ForceUpdateCanvases() { UIRuntime::Current().ForceUpdateCanvases(); }

Event<>& Canvas::willRenderCanvases() { return UIRuntime::Current().willRenderCanvases; }

Ref<Material> Canvas::GetDefaultCanvasMaterial() { return UIRuntime::Current().defaultCanvasMaterial(); }

void Canvas::OnEnable() {
  if (UIRuntime* ui = UIRuntime::Active()) ui->AddCanvas(this);
  m_PlacedWidth = -1;
  HierarchyChanged();
}

// Elements below are told here as well as in OnEnable, because parentCanvas skips disabled
// canvases and their nearest canvas may now be another one.
void Canvas::OnDisable() {
  if (UIRuntime* ui = UIRuntime::Find()) ui->RemoveCanvas(this);
  HierarchyChanged();
}

void Canvas::NodeParentChanged() { m_PlacedWidth = -1; }

void Canvas::HierarchyChanged() {
  NotifyUIBehavioursInChildren(node(), &UIBehaviour::OnCanvasHierarchyChanged);
}

}  // namespace vg::engine
