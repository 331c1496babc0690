#include "engine/ui/GraphicRaycastCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Matrix4x4.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Below these the plane is too close to flat, or too steep to the screen, for the box to be
// trusted against the exact test's rounding: such graphics are always tested.
constexpr float kMinRelativeVolume = 1e-3f;
constexpr float kMinFacing = 1e-3f;
// The box is widened by this share of the largest coordinate, plus a hundredth of a pixel: far
// beyond what the exact test's rounding moves an edge by (even at the limits above), at the cost
// of a few more exact tests next to the edges.
constexpr float kRelativeMargin = 1e-3f;
constexpr float kMargin = 1e-2f;
}  // namespace

GraphicRaycastCache::Bounds GraphicRaycastCache::ScreenBounds(const Scenode& node, const RectTransform& rect,
                                                              Vector4 padding) {
  constexpr Bounds kEverywhere{-kInfinity, -kInfinity, kInfinity, kInfinity};
  constexpr Bounds kNowhere{kInfinity, kInfinity, -kInfinity, -kInfinity};
  const Rect r = rect.rect();
  const float xMin = r.xMin() + padding.x;
  const float yMin = r.yMin() + padding.y;
  const float xMax = r.xMax() - padding.z;
  const float yMax = r.yMax() - padding.w;
  // The exact test takes nothing from an empty (or not a number) padded rectangle.
  if (!(xMin <= xMax && yMin <= yMax)) return kNowhere;

  const Matrix4x4 m = node.localToWorldMatrix();
  const Vector3 right(m.m00, m.m10, m.m20);
  const Vector3 up(m.m01, m.m11, m.m21);
  const Vector3 normal(m.m02, m.m12, m.m22);
  const float volume = Vector3::Dot(right, Vector3::Cross(up, normal));
  const float lengths = right.magnitude() * up.magnitude() * normal.magnitude();
  if (!(std::fabs(volume) > kMinRelativeVolume * lengths) ||
      !(std::fabs(normal.z) > kMinFacing * normal.magnitude())) {
    return kEverywhere;
  }
  const Vector3 corners[4] = {m.MultiplyPoint3x4(Vector3(xMin, yMin, 0)), m.MultiplyPoint3x4(Vector3(xMin, yMax, 0)),
                              m.MultiplyPoint3x4(Vector3(xMax, yMax, 0)), m.MultiplyPoint3x4(Vector3(xMax, yMin, 0))};
  Bounds box = kNowhere;
  float largest = 0;
  for (const Vector3& c : corners) {
    box.xMin = std::min(box.xMin, c.x);
    box.yMin = std::min(box.yMin, c.y);
    box.xMax = std::max(box.xMax, c.x);
    box.yMax = std::max(box.yMax, c.y);
    largest = std::max({largest, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
  }
  if (!std::isfinite(largest)) return kEverywhere;
  const float margin = kMargin + kRelativeMargin * largest;
  return {box.xMin - margin, box.yMin - margin, box.xMax + margin, box.yMax + margin};
}

void GraphicRaycastCache::Collect(const Canvas& canvas, Vector2 screenPoint, std::vector<Graphic*>& out) {
  if (canvas.GetInstanceID() != m_CanvasId || canvas.raycastVersion() != m_RaycastVersion) Rebuild(canvas);
  const float x = screenPoint.x;
  const float y = screenPoint.y;
  for (std::size_t i = 0; i < m_Sources.size(); ++i) {
    const Source& source = m_Sources[i];
    if (source.node->poseVersion() != source.poseVersion ||
        (source.rect != nullptr && source.rect->changeCount() != source.rectChangeCount)) {
      Refresh(i);
    }
    const Bounds& b = m_Bounds[i];
    if (x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax) out.push_back(source.graphic);
  }
}

void GraphicRaycastCache::Rebuild(const Canvas& canvas) {
  m_CanvasId = canvas.GetInstanceID();
  m_RaycastVersion = canvas.raycastVersion();
  const std::vector<Graphic*>& graphics = canvas.graphics();
  m_Sources.resize(graphics.size());
  m_Bounds.resize(graphics.size());
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    m_Sources[i].graphic = graphics[i];
    m_Sources[i].node = graphics[i]->node();
    Refresh(i);
  }
}

void GraphicRaycastCache::Refresh(std::size_t index) {
  Source& source = m_Sources[index];
  source.rect = source.graphic->rectTransform();
  source.poseVersion = source.node->poseVersion();
  source.rectChangeCount = source.rect != nullptr ? source.rect->changeCount() : 0;
  // Without a rectangle nothing hits the graphic.
  m_Bounds[index] = source.rect != nullptr ? ScreenBounds(*source.node, *source.rect, source.graphic->raycastPadding())
                                           : Bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
}

}  // namespace vg::engine
