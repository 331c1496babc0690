#pragma once
// What camera controllers ask of the current input module before they take a touch: whether
// the pointer is over a draggable node (a UI drag handler, which then owns the touch) and which
// node the pointer was last over. An input module that can tell offers this interface; under
// any other module a controller treats the pointer as over nothing.

#include "engine/ui/InputModules.h"

namespace vg::engine {

class Scenode;

class IPointerTargetQueries {
 public:
  virtual ~IPointerTargetQueries() = default;
  // Whether the last pointer data of that id is over a node that is, or lies below, an active
  // drag handler.
  virtual bool IsPointerOverScenodeDraggable(int pointerId) const = 0;
  // The node the last pointer data of that id is over, or null.
  virtual Scenode* GetLastRaycastResult(int pointerId) const = 0;

  bool IsPointerOverScenodeDraggable() const { return IsPointerOverScenodeDraggable(PointerInputModule::kMouseLeftId); }
  Scenode* GetLastRaycastResult() const { return GetLastRaycastResult(PointerInputModule::kMouseLeftId); }
};

}  // namespace vg::engine
