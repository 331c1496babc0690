/*
 * Computes points on a widening, rising turn from a position between 0 and 1, and registers the
 * path type with its five shape settings.
 */
#include "worldrender/cameras/LensrigSwirlPath.h"

#include "engine/math/Mathf.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

using engine::Quaternion;
using engine::Vector3;

// Distance and height are interpolated with the same clamped position as the angle. With the
// default settings, 0.5 gives a turn of 180 degrees, distance 1.5 and height 1. The turn is about
// the world's up axis, but the height follows the node's own up.
Vector3 LensrigSwirlPath::EvaluatePosition(float pos) const {
  const float p = engine::Mathf::Clamp01(pos);
  const float angle = reverse ? 360.0f - p * 360.0f : p * 360.0f;
  const Quaternion rotation = node()->rotation();
  const Vector3 direction = Quaternion::AngleAxis(angle, Vector3::up) * (rotation * Vector3::forward);
  const Vector3 up = rotation * Vector3::up;
  return direction * (minDistance + p * (maxDistance - minDistance)) + up * (minHeight + p * (maxHeight - minHeight));
}

void RegisterLensrigSwirlPathType() {
  engine::TypeRegistry::Instance()
      .Register<LensrigSwirlPath, engine::LensrigPathBase>("LensrigSwirlPath")
      .Field("reverse", &LensrigSwirlPath::reverse)
      .Field("minDistance", &LensrigSwirlPath::minDistance)
      .Field("maxDistance", &LensrigSwirlPath::maxDistance)
      .Field("minHeight", &LensrigSwirlPath::minHeight)
      .Field("maxHeight", &LensrigSwirlPath::maxHeight);
}

}  // namespace vg::worldrender
