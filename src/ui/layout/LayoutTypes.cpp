/*
 * Describes the layout components to the TypeRegistry: each entry gives a type name, the base
 * type, attributes where needed and the fields by name and member pointer. The field string is
 * what the registry knows, so renaming a C++ member leaves it as it is. State that the components
 * find for themselves at run time is not listed. The mesh components follow through
 * RegisterMeshShapeTypes at the end.
 */
#include "ui/layout/LayoutTypes.h"

#include "engine/log/ProcessReset.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/AspectRatioFitter.h"
#include "ui/layout/ClampMaxWidthLayout.h"
#include "ui/layout/LayoutElementReference.h"
#include "ui/layout/LimitedContentSizeFitter.h"
#include "ui/layout/SafeLayout.h"
#include "ui/layout/UIPolygonMesh.h"
#include "ui/layout/UIRectAutoFit.h"

namespace vg::ui {

void RegisterLayoutTypes() {
  using engine::DisallowMultipleComponent;
  using engine::RequireComponent;
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  using KR::UISystem::AspectRatioFitter;
  // Registered by its short name, without the KR::UISystem namespace. Only one is allowed per
  // node, since two would both try to drive the same rectangle.
  types.Register<AspectRatioFitter, engine::UIBehaviour>("AspectRatioFitter")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Attribute(DisallowMultipleComponent{})
      .Field("m_AspectMode", &AspectRatioFitter::m_AspectMode)
      .Field("m_PinAlignment", &AspectRatioFitter::m_PinAlignment)
      .Field("m_AspectRatio", &AspectRatioFitter::m_AspectRatio)
      .Field("m_ReferenceSolution", &AspectRatioFitter::m_ReferenceSolution);

  // Only the padding is data; OnEnable finds the canvas and Start reads the orientation.
  types.Register<SafeLayout, engine::UIBehaviour>("SafeLayout")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Field("m_Padding", &SafeLayout::m_Padding);
  types.Register<ClampMaxWidthLayout, engine::UIBehaviour>("ClampMaxWidthLayout")
      .Attribute(RequireComponent::Of<engine::RectTransform>())
      .Field("m_MaxWidth", &ClampMaxWidthLayout::m_MaxWidth);
  // The element list holds references inside records, which scene data cannot express: the
  // templates' owners fill it in code.
  using KR::UI::UIRectAutoFit;
  types.Register<UIRectAutoFit, engine::UIBehaviour>("UIRectAutoFit")
      .Field("m_BaseReslotion", &UIRectAutoFit::m_BaseReslotion)
      .Field("fitType", &UIRectAutoFit::fitType)
      .Field("boundIncrease", &UIRectAutoFit::boundIncrease)
      .Field("m_WidthRatio", &UIRectAutoFit::m_WidthRatio)
      .Field("minBoundResolutionWidth", &UIRectAutoFit::minBoundResolutionWidth)
      .Field("maxBoundResolutionWidth", &UIRectAutoFit::maxBoundResolutionWidth)
      .Field("m_Precision", &UIRectAutoFit::m_Precision);
  // The base is ContentSizeFitter, so only the four added limits are listed. A limit left out
  // stays 0: with a maximum and minimum of 0, a fitted width of 300 is clamped to 0, so data has
  // to set the maxima.
  types.Register<LimitedContentSizeFitter, engine::ContentSizeFitter>("LimitedContentSizeFitter")
      .Field("m_maxWidth", &LimitedContentSizeFitter::m_maxWidth)
      .Field("m_maxHeight", &LimitedContentSizeFitter::m_maxHeight)
      .Field("m_minWidth", &LimitedContentSizeFitter::m_minWidth)
      .Field("m_minHeight", &LimitedContentSizeFitter::m_minHeight);

  // m_Listener stays out because OnEnable attaches it again from m_Target.
  types.Register<LayoutElementReference, engine::UIBehaviour>("LayoutElementReference")
      .Field("m_Target", &LayoutElementReference::m_Target)
      .Field("m_Padding", &LayoutElementReference::m_Padding);
  types.Register<LayoutElementListener, engine::UIBehaviour>("LayoutElementListener")
      .Field("m_LayoutElementReference", &LayoutElementListener::m_LayoutElementReference);
  RegisterMeshShapeTypes();
}

}  // namespace vg::ui
