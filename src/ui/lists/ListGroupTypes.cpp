/*
 * Registers the layout group family from the root down: UIWrapLayoutGroup, then the one-axis group
 * with its horizontal and vertical forms, then the grid. Each type lists only the fields it adds
 * and names its base, so the order of the calls puts a base ahead of the types derived from it.
 */
#include "ui/lists/ListGroupTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/RectTransform.h"
#include "ui/lists/UIWrapGridLayoutGroup.h"
#include "ui/lists/UIWrapHorizontalOrVerticalLayoutGroup.h"

namespace vg::ui {

void RegisterListGroupTypes() {
  using engine::DisallowMultipleComponent;
  using engine::RequireComponent;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // The RectTransform requirement and the limit of one per object are stated on this root type and
  // not repeated on the types below it.
  types.Register<UIWrapLayoutGroup, engine::UIBehaviour>("UIWrapLayoutGroup")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Attribute(DisallowMultipleComponent{})
      .Field("m_Padding", &UIWrapLayoutGroup::m_Padding)
      .Field("m_ChildAlignment", &UIWrapLayoutGroup::m_ChildAlignment)
      .Field("m_Viewport", &UIWrapLayoutGroup::m_Viewport)
      .Field("m_PreloadPadding", &UIWrapLayoutGroup::m_PreloadPadding)
      .Field("useAsyncUpdate", &UIWrapLayoutGroup::useAsyncUpdate)
      .Field("itemsPerFrame", &UIWrapLayoutGroup::itemsPerFrame)
      .Field("m_AsyncFrameInterval", &UIWrapLayoutGroup::m_AsyncFrameInterval);
  using OneAxis = UIWrapHorizontalOrVerticalLayoutGroup;
  // The m_UseAsyncUpdate registered here is a different member, under a different key, from the
  // useAsyncUpdate of the base, so a change to one does not reach the other.
  types.Register<OneAxis, UIWrapLayoutGroup>("UIWrapHorizontalOrVerticalLayoutGroup")
      .Field("m_Spacing", &OneAxis::m_Spacing)
      .Field("m_Optimize", &OneAxis::m_Optimize)
      .Field("m_Size", &OneAxis::m_Size)
      .Field("m_ChildForceExpandWidth", &OneAxis::m_ChildForceExpandWidth)
      .Field("m_ChildForceExpandHeight", &OneAxis::m_ChildForceExpandHeight)
      .Field("m_ChildControlWidth", &OneAxis::m_ChildControlWidth)
      .Field("m_ChildControlHeight", &OneAxis::m_ChildControlHeight)
      .Field("m_UseAsyncUpdate", &OneAxis::m_UseAsyncUpdate)
      .Field("m_UseAsyncUpdateNum", &OneAxis::m_UseAsyncUpdateNum)
      .Field("m_ItemPreferredWidthFunc", &OneAxis::m_ItemPreferredWidthFunc)
      .Field("m_ItemPreferredHeightFunc", &OneAxis::m_ItemPreferredHeightFunc);
  // The two directions add no fields; they are registered so that each can be found under its own
  // name.
  types.Register<UIWrapHorizontalLayoutGroup, OneAxis>("UIWrapHorizontalLayoutGroup");
  types.Register<UIWrapVerticalLayoutGroup, OneAxis>("UIWrapVerticalLayoutGroup");
  using Grid = UIWrapGridLayoutGroup;
  // The grid and the one-axis group are siblings, so keys such as m_Spacing and m_UseAsyncUpdate
  // appear in both and refer to separate members.
  types.Register<Grid, UIWrapLayoutGroup>("UIWrapGridLayoutGroup")
      .Field("m_StartCorner", &Grid::m_StartCorner)
      .Field("m_StartAxis", &Grid::m_StartAxis)
      .Field("m_CellSize", &Grid::m_CellSize)
      .Field("m_SelfAdaptionSpacing", &Grid::m_SelfAdaptionSpacing)
      .Field("m_AgreeWithXToY", &Grid::m_AgreeWithXToY)
      .Field("m_Spacing", &Grid::m_Spacing)
      .Field("m_Constraint", &Grid::m_Constraint)
      .Field("m_ConstraintCount", &Grid::m_ConstraintCount)
      .Field("m_UseAsyncUpdate", &Grid::m_UseAsyncUpdate)
      .Field("m_AsyncCountMode", &Grid::m_AsyncCountMode)
      .Field("m_AsyncFixedCount", &Grid::m_AsyncFixedCount);
}

}  // namespace vg::ui
