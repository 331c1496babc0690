/*
 * Enters the two follow components in the type registry under their string names, so their listed
 * fields can be reached by name, and ties the tracker's detached state to the process reset.
 */
#include "ui/layout/FollowTypes.h"

#include "engine/log/ProcessReset.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "ui/layout/UIFollow.h"
#include "ui/layout/UIFollowSorter.h"
#include "ui/layout/UIFollowTracker.h"

namespace vg::ui {

void RegisterFollowTypes() {
  engine::RegisterProcessReset("UIFollowTracker", &UIFollowTracker::ClearDetached);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Each string pairs with the member behind it, so renaming a member in C++ should leave its
  // string alone or existing data will no longer match. DisallowMultipleComponent marks the type
  // as allowed once per object.
  types.Register<UIFollow, engine::UIBehaviour>("UIFollow")
      .Attribute(engine::DisallowMultipleComponent{})
      .Field("m_Mode", &UIFollow::m_Mode)
      .Field("m_Target", &UIFollow::m_Target)
      .Field("m_Position", &UIFollow::m_Position)
      .Field("m_Camera", &UIFollow::m_Camera)
      .Field("m_Interval", &UIFollow::m_Interval)
      .Field("m_ScaleByDistance", &UIFollow::m_ScaleByDistance)
      .Field("m_ScaleWithTarget", &UIFollow::m_ScaleWithTarget)
      .Field("m_Scale", &UIFollow::m_Scale)
      .Field("m_MinScale", &UIFollow::m_MinScale)
      .Field("m_MaxScale", &UIFollow::m_MaxScale)
      .Field("m_Offset", &UIFollow::m_Offset)
      .Field("m_SortingOrder", &UIFollow::m_SortingOrder)
      .Field("m_OverrideSorting", &UIFollow::m_OverrideSorting)
      .Field("m_CanvasSortingOrder", &UIFollow::m_CanvasSortingOrder)
      .Field("ForceZero", &UIFollow::ForceZero);
  // The sorter exposes just its axis; any other state it holds is not registered here.
  types.Register<UIFollowSorter, engine::UIBehaviour>("UIFollowSorter")
      .Attribute(engine::DisallowMultipleComponent{})
      .Field("m_SortAxis", &UIFollowSorter::m_SortAxis);
}

}  // namespace vg::ui
