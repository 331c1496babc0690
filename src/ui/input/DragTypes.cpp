/*
 * Describes the two drag behaviours to the type registry, each under its class name and with
 * engine::UIBehaviour as its base. Just the template settings become fields; running state such as
 * the drag flag, start positions and cached references stays unregistered. The field strings
 * repeat the member names.
 */
#include "ui/input/DragTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "ui/input/DragEdgeDetection.h"
#include "ui/input/Draggable.h"

namespace vg::ui {

void RegisterDragTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  using KR::UISystem::DragEdgeDetection;
  using KR::UISystem::Draggable;
  // The template-level and script events are lists of listeners filled in code (the scripts add
  // theirs through the bindings).
  types.Register<Draggable, engine::UIBehaviour>("Draggable")
      .Field("m_DragMode", &Draggable::m_DragMode)
      .Field("m_Container", &Draggable::m_Container)
      .Field("m_DraggingParent", &Draggable::m_DraggingParent)
      .Field("m_TransformDetection", &Draggable::m_TransformDetection)
      .Field("m_DragThreshold", &Draggable::m_DragThreshold)
      .Field("m_DeltaMove", &Draggable::m_DeltaMove)
      .Field("m_DeltaAdd", &Draggable::m_DeltaAdd)
      .Field("m_DropDestroy", &Draggable::m_DropDestroy)
      .Field("m_DetectionHide", &Draggable::m_DetectionHide);
  // The viewport is the one setting here; the bounds and the resolved rectangles are private
  // working state.
  types.Register<DragEdgeDetection, engine::UIBehaviour>("DragEdgeDetection")
      .Field("m_Viewport", &DragEdgeDetection::m_Viewport);
}

}  // namespace vg::ui
