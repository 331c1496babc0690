#pragma once
// What the canvas update rebuilds: layout roots in the layout stages, graphics in the render
// stages. Each stage runs over every element queued for it before the next stage starts:
//   Prelayout, Layout, PostLayout    layout rebuilders (parents before children)
//   PreRender, LatePreRender         graphics (geometry and material)

#include "engine/object/Object.h"

namespace vg::engine {

enum class CanvasUpdate : int { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

class ICanvasElement {
 public:
  virtual ~ICanvasElement() = default;
  virtual void Rebuild(CanvasUpdate executing) = 0;
  virtual void LayoutComplete() {}
  virtual void GraphicUpdateComplete() {}
  // The engine object behind the element, to tell whether it still lives.
  virtual Object* canvasElementObject() = 0;
};

}  // namespace vg::engine
