/*
 * Turns a pointer position into a list of hits and defines how hits from different raycasters are
 * ordered. GraphicRaycaster narrows its canvas's graphics to those under the point, sorts them by
 * depth and works out a distance for each; PhysicsRaycaster asks the hook or the physics world.
 * Both append to a results list that may already hold other hits, so the index they store is the
 * position in that shared list. RaycastComparer later uses the raycaster, sorting values, depth,
 * distance and index stored in each result.
 */
#include "engine/ui/Raycasters.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SmallStableSort.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

bool RaycastResult::isValid() const { return node.IsAlive() && module.IsAlive(); }

bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
  const BaseRaycaster* lm = lhs.module.Get();
  const BaseRaycaster* rm = rhs.module.Get();
  // Priorities need both raycasters alive; with one gone the comparison falls through to the
  // values stored in the results.
  if (lm != rm && lm != nullptr && rm != nullptr) {
    if (lm->sortOrderPriority() != rm->sortOrderPriority()) return lm->sortOrderPriority() > rm->sortOrderPriority();
    if (lm->renderOrderPriority() != rm->renderOrderPriority()) {
      return lm->renderOrderPriority() > rm->renderOrderPriority();
    }
  }
  if (lhs.sortingLayer != rhs.sortingLayer) return lhs.sortingLayer > rhs.sortingLayer;
  if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
  // Depths are numbered per canvas, so they are compared only under a common root raycaster.
  // There, depth 7 comes before depth 3 whatever their distances.
  if (lhs.depth != rhs.depth && lm != nullptr && rm != nullptr &&
      (lm == rm || lm->rootRaycaster() == rm->rootRaycaster())) {
    return lhs.depth > rhs.depth;
  }
  if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
  return lhs.index < rhs.index;
}

// Climbs to the scene root without stopping at the first find, so the last enabled raycaster met,
// the highest, wins. With none above, the result is this raycaster itself.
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

Camera* GraphicRaycaster::eventCamera() const {
  const Canvas* canvas = GetComponent<Canvas>();
  if (canvas == nullptr || canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->worldCamera();
}

// Canvases in the other modes fall back to INT_MIN, which places their hits after those of
// overlays.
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
  // The priority is the root canvas's position in the enable order: index 2 beats index 0. A root
  // that is not listed, or a missing runtime, gives 0.
  UIRuntime* ui = UIRuntime::Find();
  if (ui == nullptr) return 0;
  const auto& canvases = ui->canvases();
  auto it = std::find(canvases.begin(), canvases.end(), root);
  return it == canvases.end() ? 0 : static_cast<int>(it - canvases.begin());
}

namespace {
// The point of the screen ray in the rectangle, shrunk by the graphic's padding; edges included.
bool ContainsWithPadding(const Graphic& graphic, const RectTransform& rect, const Ray& ray, bool camera) {
  Vector2 local;
  if (!RectTransformUtility::RayToLocalPointInRectangle(rect, ray, camera, local)) return false;
  const Rect r = rect.rect();
  const Vector4 p = graphic.raycastPadding();
  // Padding holds left, bottom, right and top in x, y, z and w. With a left edge at -50 and x = 10
  // the point must be at -40 or beyond; negative padding widens the area.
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
  const Camera* camera = eventCamera();
  // One ray through the point for every graphic.
  const Ray ray = RectTransformUtility::ScreenPointToRay(camera, position);
  // The list is a member only to reuse its storage; its contents mean nothing between calls.
  m_Candidates.clear();
  if (camera == nullptr) {
    m_ScreenBounds.Collect(*canvas, position, m_Candidates);
  } else {
    m_Candidates.assign(graphics.begin(), graphics.end());
  }
  // In the canvas's order, as the filters of Graphic::Raycast may watch.
  std::erase_if(m_Candidates, [&](const Graphic* graphic) {
    // The flag checks come first and the graphic's own Raycast last, so that call is made only for
    // enabled targets that contain the point.
    if (!graphic->raycastTarget() || !graphic->isActiveAndEnabled()) return true;
    const RectTransform* rect = graphic->rectTransform();
    if (rect == nullptr || !ContainsWithPadding(*graphic, *rect, ray, camera != nullptr)) return true;
    return !graphic->Raycast(position);
  });
  if (m_Candidates.empty()) return;
  // Depths must be current before the sort reads them, and the early return above spares this work
  // when nothing was hit. The sort is stable, so equal depths keep the canvas's order.
  canvas->AssignDepths();
  SmallStableSort(m_Candidates.begin(), m_Candidates.end(),
                  [](const Graphic* a, const Graphic* b) { return a->depth() > b->depth(); });
  const Vector3 rayDirection = ray.direction();
  const bool overlay = canvas->renderMode() == RenderMode::ScreenSpaceOverlay;
  const int sortingLayer = canvas->sortingLayerID();
  const int sortingOrder = canvas->sortingOrder();
  for (Graphic* graphic : m_Candidates) {
    const Vector3 forward = graphic->node()->forward();
    // A graphic faces the viewer when its forward points along the ray: (0, 0, 1) against a ray of
    // (0, 0, 1) gives 1 and stays, while (0, 0, -1) gives -1 and is dropped. Exactly edge-on gives
    // 0 and is dropped too.
    if (ignoreReversedGraphics && Vector3::Dot(forward, rayDirection) <= 0) continue;
    float distance = 0;
    Vector3 world(position.x, position.y, 0);
    if (!overlay) {
      const Vector3 origin = ray.origin();
      const float facing = Vector3::Dot(forward, rayDirection);
      // This guards the division below. It is needed with ignoreReversedGraphics on as well, since
      // a tiny positive value passes that test.
      if (std::fabs(facing) < 1e-6f) continue;  // edge-on
      // Intersects the ray with the graphic's plane: from an origin at z = -10 straight along z, a
      // graphic at z = 5 lies at 15 / 1 = 15. Overlays skip this and keep distance 0.
      distance = Vector3::Dot(forward, graphic->node()->position() - origin) / facing;
      if (distance < 0) continue;  // behind the viewer
      world = origin + rayDirection * distance;
    }
    RaycastResult result;
    result.node = Ref<Scenode>(graphic->node());
    result.module = Ref<BaseRaycaster>(this);
    result.distance = distance;
    result.screenPosition = position;
    // Taken before the push, so it is this hit's own position in the shared list; the comparer
    // uses it as the last tie-break.
    result.index = static_cast<float>(results.size());
    result.depth = graphic->depth();
    result.sortingLayer = sortingLayer;
    result.sortingOrder = sortingOrder;
    result.worldPosition = world;
    result.worldNormal = -forward;
    results.push_back(result);
  }
}

// A disabled camera on the node is passed over for the main one. The result can still be null, and
// then Raycast casts nothing unless a hook is installed.
Camera* PhysicsRaycaster::eventCamera() const {
  if (Camera* own = GetComponent<Camera>(); own != nullptr && own->isActiveAndEnabled()) return own;
  return Camera::main();
}

int PhysicsRaycaster::finalEventMask() const {
  const Camera* camera = eventCamera();
  // A layer must be in both masks: 0b0110 & 0b0011 leaves 0b0010.
  return camera != nullptr ? camera->cullingMask() & eventMask : eventMask;
}

namespace {
// The colliders of the runtime's physics world along the camera's ray through the pointer.
void PickColliders(const Camera& camera, Vector2 screenPoint, int mask, std::vector<RaycastResult>& results) {
  // A pointer outside the camera's part of the screen sees nothing through it.
  if (!camera.pixelRect().Contains(screenPoint)) return;
  if (PhysicsWorld::Find() == nullptr) return;  // no colliders were ever made
  const Ray ray = camera.ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
  // From the near plane to the far plane, measured along the ray.
  const Vector3 forward = camera.node() != nullptr ? camera.node()->forward() : Vector3(0, 0, 1);
  const float along = Vector3::Dot(ray.direction(), forward);
  // The clip range is measured along the camera's forward, so a slanted ray must go further to
  // cover it: planes 100 apart and a cosine of 0.5 give a reach of 200. A ray almost at right
  // angles to forward would divide by nearly zero and gets no limit instead.
  const float reach = std::fabs(along) < 1e-6f ? Physics::kInfinity
                                               : std::fabs((camera.farClipPlane() - camera.nearClipPlane()) / along);
  for (const RaycastHit& hit : Physics::RaycastAll(ray, reach, mask)) {
    Scenode* node = hit.node();
    if (node == nullptr) continue;
    RaycastResult result;
    result.node = Ref<Scenode>(node);
    result.distance = hit.distance;
    result.worldPosition = hit.point;
    result.worldNormal = hit.normal;
    result.screenPosition = screenPoint;
    results.push_back(result);
  }
}
}  // namespace

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  // Marks where this raycaster's hits begin, so the loop at the end leaves earlier raycasters'
  // results untouched.
  const std::size_t before = results.size();
  UIRuntime* ui = UIRuntime::Find();
  if (ui != nullptr && ui->physicsRaycastHook()) {
    // The hook gets the raw eventMask, without the camera's culling mask that finalEventMask adds.
    ui->physicsRaycastHook()(eventData, eventMask, results);
  } else if (const Camera* camera = eventCamera()) {
    PickColliders(*camera, eventData.position, finalEventMask(), results);
  }
  // Neither PickColliders nor the hook has to fill in module and index; both are written here for
  // either source. With two hits already listed, the new ones get 2, 3 and so on.
  for (std::size_t i = before; i < results.size(); ++i) {
    results[i].module = Ref<BaseRaycaster>(this);
    results[i].index = static_cast<float>(i);
  }
}

}  // namespace vg::engine
