#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              Vector3& worldPoint) {
  worldPoint = Vector3(screenPoint.x, screenPoint.y, 0);
  const Scenode* node = rect.node();
  if (node == nullptr) return false;
  const Vector3 origin(screenPoint.x, screenPoint.y, 0);
  const Vector3 direction(0, 0, 1);
  const Vector3 normal = node->rotation() * Vector3(0, 0, -1);
  const float facing = Vector3::Dot(direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;
  const float t = Vector3::Dot(node->position() - origin, normal) / facing;
  worldPoint = origin + direction * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              Vector2& localPoint) {
  localPoint = Vector2::zero;
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
  const Vector3 local = rect.node()->InverseTransformPoint(world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  const Rect r = rect.rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace vg::engine
