#include "engine/ui/Raycasters.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

bool RaycastResult::isValid() const { return node.IsAlive() && module.IsAlive(); }

bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
  const BaseRaycaster* lm = lhs.module.Get();
  const BaseRaycaster* rm = rhs.module.Get();
  if (lm != rm && lm != nullptr && rm != nullptr) {
    if (lm->sortOrderPriority() != rm->sortOrderPriority()) return lm->sortOrderPriority() > rm->sortOrderPriority();
    if (lm->renderOrderPriority() != rm->renderOrderPriority()) {
      return lm->renderOrderPriority() > rm->renderOrderPriority();
    }
  }
  if (lhs.sortingLayer != rhs.sortingLayer) return lhs.sortingLayer > rhs.sortingLayer;
  if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
  if (lhs.depth != rhs.depth && lm != nullptr && rm != nullptr && lm->rootRaycaster() == rm->rootRaycaster()) {
    return lhs.depth > rhs.depth;
  }
  if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
  return lhs.index < rhs.index;
}

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
  const BaseRaycaster* root = this;
  for (const Scenode* n = node() ? node()->parent() : nullptr; n != nullptr; n = n->parent()) {
    for (Component* c : n->components()) {
      if (auto* r = dynamic_cast<BaseRaycaster*>(c); r && r->isActiveAndEnabled()) root = r;
    }
  }
  return const_cast<BaseRaycaster*>(root);
}

void BaseRaycaster::OnEnable() {
  if (UIRuntime* ui = UIRuntime::Active()) ui->AddRaycaster(this);
}

void BaseRaycaster::OnDisable() {
  if (UIRuntime* ui = UIRuntime::Find()) ui->RemoveRaycaster(this);
}

int GraphicRaycaster::sortOrderPriority() const {
  const Canvas* canvas = GetComponent<Canvas>();
  if (canvas != nullptr && canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return canvas->sortingOrder();
  return BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
  const Canvas* canvas = GetComponent<Canvas>();
  if (canvas == nullptr || canvas->renderMode() != RenderMode::ScreenSpaceOverlay) {
    return BaseRaycaster::renderOrderPriority();
  }
  // Root canvases draw in the order they were enabled: later ones on top.
  const Canvas* root = canvas->rootCanvas();
  UIRuntime* ui = UIRuntime::Find();
  if (ui == nullptr) return 0;
  const auto& canvases = ui->canvases();
  auto it = std::find(canvases.begin(), canvases.end(), root);
  return it == canvases.end() ? 0 : static_cast<int>(it - canvases.begin());
}

namespace {
// The point in the rectangle, shrunk by the graphic's padding; edges included.
bool ContainsWithPadding(const Graphic& graphic, const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  const Rect r = rect.rect();
  const Vector4 p = graphic.raycastPadding();
  return local.x >= r.xMin() + p.x && local.x <= r.xMax() - p.z && local.y >= r.yMin() + p.y &&
         local.y <= r.yMax() - p.w;
}
}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* canvas = GetComponent<Canvas>();
  if (canvas == nullptr || !canvas->isActiveAndEnabled()) return;
  const auto& graphics = canvas->graphics();
  if (graphics.empty()) return;
  const Vector2 position = eventData.position;
  m_Candidates.clear();
  for (Graphic* graphic : graphics) {
    if (!graphic->raycastTarget() || !graphic->isActiveAndEnabled()) continue;
    const RectTransform* rect = graphic->rectTransform();
    if (rect == nullptr || !ContainsWithPadding(*graphic, *rect, position)) continue;
    if (graphic->Raycast(position)) m_Candidates.push_back(graphic);
  }
  if (m_Candidates.empty()) return;
  canvas->AssignDepths();
  std::stable_sort(m_Candidates.begin(), m_Candidates.end(),
                   [](const Graphic* a, const Graphic* b) { return a->depth() > b->depth(); });
  const Vector3 rayDirection(0, 0, 1);
  for (Graphic* graphic : m_Candidates) {
    const Vector3 forward = graphic->node()->forward();
    if (ignoreReversedGraphics && Vector3::Dot(forward, rayDirection) <= 0) continue;
    float distance = 0;
    Vector3 world(position.x, position.y, 0);
    if (canvas->renderMode() != RenderMode::ScreenSpaceOverlay) {
      const Vector3 origin(position.x, position.y, 0);
      distance = Vector3::Dot(forward, graphic->node()->position() - origin) / Vector3::Dot(forward, rayDirection);
      if (distance < 0) continue;  // behind the viewer
      world = origin + rayDirection * distance;
    }
    RaycastResult result;
    result.node = Ref<Scenode>(graphic->node());
    result.module = Ref<BaseRaycaster>(this);
    result.distance = distance;
    result.screenPosition = position;
    result.index = static_cast<float>(results.size());
    result.depth = graphic->depth();
    result.sortingLayer = canvas->sortingLayerID();
    result.sortingOrder = canvas->sortingOrder();
    result.worldPosition = world;
    result.worldNormal = -forward;
    results.push_back(result);
  }
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  UIRuntime* ui = UIRuntime::Find();
  if (ui == nullptr || !ui->physicsRaycastHook()) return;
  const std::size_t before = results.size();
  ui->physicsRaycastHook()(eventData, eventMask, results);
  for (std::size_t i = before; i < results.size(); ++i) {
    results[i].module = Ref<BaseRaycaster>(this);
    results[i].index = static_cast<float>(i);
  }
}

}  // namespace vg::engine
