#pragma once
// The screen bounds of a canvas's graphics, for the raycasts of a canvas without an event
// camera (overlays: screen space is world space, the ray runs along +Z).
//
// A graphic's bounds are the box around the world corners of its padded rectangle, widened by a
// margin well beyond rounding. They only pick the graphics worth the exact test (the plain
// point-in-rectangle test), so a point in the bounds may still miss the graphic, and every
// graphic that the exact test takes is picked. A graphic whose matrix is close to flat (or not
// finite) gets unbounded bounds: it is always tested.
//
// The bounds are worked out again only when what they came from changed:
//   the node's world pose   poseVersion (its own pose, its parent's or any ancestor's: the
//                           canvas's scale factor and screen placement move the canvas node)
//   the rectangle           the RectTransform's changeCount (size, anchors, pivot, offsets,
//                           the parent's rectangle)
//   the graphics            the canvas's raycastVersion (a graphic added or removed, a changed
//                           raycast padding, a RectTransform going away): every entry again
// What can change from one raycast to the next without touching the rectangle (enabled, active,
// raycastTarget, canvas groups, filters) is the exact test's to check, each time.

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"

namespace vg::engine {

class Canvas;
class Graphic;
class RectTransform;
class Scenode;

class GraphicRaycastCache {
 public:
  // Appends to `out`, in the canvas's graphic order, every graphic whose bounds hold the point.
  void Collect(const Canvas& canvas, Vector2 screenPoint, std::vector<Graphic*>& out);

 private:
  struct Bounds {
    float xMin, yMin, xMax, yMax;
  };
  struct Source {
    Graphic* graphic;
    const Scenode* node;
    const RectTransform* rect;  // null: the graphic has none, and nothing hits it
    std::uint64_t poseVersion;
    std::uint64_t rectChangeCount;
  };
  void Rebuild(const Canvas& canvas);
  void Refresh(std::size_t index);
  // The box around the padded rectangle's world corners, seen along +Z.
  static Bounds ScreenBounds(const Scenode& node, const RectTransform& rect, Vector4 padding);

  InstanceId m_CanvasId = 0;
  std::uint64_t m_RaycastVersion = 0;
  // Side by side, one entry per graphic of the canvas in its order: the scan reads the bounds.
  std::vector<Bounds> m_Bounds;
  std::vector<Source> m_Sources;
};

}  // namespace vg::engine
