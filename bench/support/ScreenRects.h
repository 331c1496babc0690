#pragma once
// The reference side of the UI raycast benchmarks: the images' rectangles on the screen with the
// canvas's depth numbering, in a plain array.

#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace vg::bench {

struct ScreenRect {
  engine::Rect rect;
  int depth;
};

inline std::vector<ScreenRect> ScreenRectsOf(engine::Canvas& canvas, const std::vector<engine::Image*>& images) {
  canvas.AssignDepths();
  std::vector<ScreenRect> rects;
  rects.reserve(images.size());
  for (engine::Image* image : images) {
    engine::Vector3 corners[4];
    image->rectTransform()->GetWorldCorners(corners);
    rects.push_back({engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y), image->depth()});
  }
  return rects;
}

}  // namespace vg::bench
