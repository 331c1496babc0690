/*
 * Makes the UI's types known to TypeRegistry by name and says which key stands for which member.
 * RegisterUiTypes gives each type its base and its own fields, with every base from this list
 * registered before the types that build on it. The from_json functions read compound values; they
 * sit in the namespace of their types because nlohmann finds them by argument-dependent lookup.
 * They change only what the JSON names and throw type_error when the value is not an object.
 */
#include "engine/ui/UiTypes.h"

#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIParticleHost.h"

namespace vg::engine {

// A partial object is fine: {"left": 4} read into left 1, right 2, top 3, bottom 5 gives 4, 2, 3,
// 5. A key holding a value of the wrong type makes value() throw.
void from_json(const nlohmann::json& j, RectOffset& o) {
  // Without this check value() would still throw on a non-object, but with a general message that
  // does not mention padding.
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "padding must be an object", &j);
  o.left = j.value("left", o.left);
  o.right = j.value("right", o.right);
  o.top = j.value("top", o.top);
  o.bottom = j.value("bottom", o.bottom);
}

void from_json(const nlohmann::json& j, ColorBlock& c) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "colours must be an object", &j);
  // Takes the field by reference and leaves it alone when the key is absent; a key that is
  // present, even with null, goes on to the from_json for Color.
  const auto color = [&j](const char* key, Color& field) {
    if (auto it = j.find(key); it != j.end()) from_json(*it, field);
  };
  color("m_NormalColor", c.normalColor);
  color("m_HighlightedColor", c.highlightedColor);
  color("m_PressedColor", c.pressedColor);
  color("m_SelectedColor", c.selectedColor);
  color("m_DisabledColor", c.disabledColor);
  c.colorMultiplier = j.value("m_ColorMultiplier", c.colorMultiplier);
  c.fadeDuration = j.value("m_FadeDuration", c.fadeDuration);
}

// The mode and wrapping; explicit neighbours are set from code.
void from_json(const nlohmann::json& j, Navigation& n) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "navigation must be an object", &j);
  // Read as an int so that it can be range-checked before the cast. The current mode is the
  // default, so an object without m_Mode keeps it.
  const int mode = j.value("m_Mode", static_cast<int>(n.mode));
  // Relies on Explicit being the highest enumerator: a mode added after it would be rejected here
  // until the bound moves. -1 and Explicit + 1 both throw, and n is still untouched at that point.
  if (mode < 0 || mode > static_cast<int>(Navigation::Mode::Explicit)) {
    throw nlohmann::json::type_error::create(302, "navigation mode out of range", &j);
  }
  n.mode = static_cast<Navigation::Mode>(mode);
  n.wrapAround = j.value("m_WrapAround", n.wrapAround);
}

// The member pointers reach private fields, so a class with such fields has to declare this
// function a friend, as Toggle does. The strings are separate from the member names: renaming a
// member leaves the keys as they are, while changing a string changes the key itself.
void RegisterUiTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<RectTransform, Component>("RectTransform")
      .Field("m_AnchorMin", &RectTransform::m_AnchorMin)
      .Field("m_AnchorMax", &RectTransform::m_AnchorMax)
      .Field("m_AnchoredPosition", &RectTransform::m_AnchoredPosition)
      .Field("m_SizeDelta", &RectTransform::m_SizeDelta)
      .Field("m_Pivot", &RectTransform::m_Pivot)
      // The anchored position follows direct moves of the node only when it is read.
      .CopyWith([](RectTransform& to, const RectTransform& from, const ObjectRemap&) {
        // Reads the source through its getter, because the bare field could still hold the
        // position from before a move, and writes the copy's field directly without running a
        // setter.
        to.m_AnchoredPosition = from.anchoredPosition();
      });
  // No fields: the two request counters are run-time state and start at zero in a new host.
  types.Register<UIParticleHost, Component>("UIParticleHost");
  types.Register<UIBehaviour, Behaviour>("UIBehaviour");

  // Registered directly under Behaviour, as CanvasGroup is below, not under UIBehaviour like most
  // of the list.
  types.Register<Canvas, Behaviour>("Canvas")
      .Field("m_RenderMode", &Canvas::m_RenderMode)
      .Field("m_OverrideSorting", &Canvas::m_OverrideSorting)
      .Field("m_SortingOrder", &Canvas::m_SortingOrder)
      .Field("m_SortingLayerID", &Canvas::m_SortingLayerID)
      .Field("m_ReferencePixelsPerUnit", &Canvas::m_ReferencePixelsPerUnit)
      .Field("m_PlaneDistance", &Canvas::m_PlaneDistance)
      .Field("m_PixelPerfect", &Canvas::m_PixelPerfect);
  types.Register<CanvasScaler, UIBehaviour>("CanvasScaler")
      .Field("m_UiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("m_ScaleFactor", &CanvasScaler::scaleFactor)
      .Field("m_ReferenceResolution", &CanvasScaler::referenceResolution)
      .Field("m_ScreenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("m_MatchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("m_ReferencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  types.Register<CanvasGroup, Behaviour>("CanvasGroup")
      .Field("m_Alpha", &CanvasGroup::m_Alpha)
      .Field("m_Interactable", &CanvasGroup::m_Interactable)
      .Field("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts)
      .Field("m_IgnoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);

  // Colour and raycast settings are declared once here; the graphic types that follow list only
  // what they add.
  types.Register<Graphic, UIBehaviour>("Graphic")
      .Field("m_Color", &Graphic::m_Color)
      .Field("m_RaycastTarget", &Graphic::m_RaycastTarget)
      .Field("m_RaycastPadding", &Graphic::m_RaycastPadding);
  types.Register<EmptyGraphic, Graphic>("EmptyGraphic");
  types.Register<Image, Graphic>("Image")
      .Field("m_Type", &Image::m_Type)
      .Field("m_FillMethod", &Image::m_FillMethod)
      .Field("m_FillOrigin", &Image::m_FillOrigin)
      .Field("m_FillAmount", &Image::m_FillAmount)
      .Field("m_FillClockwise", &Image::m_FillClockwise)
      .Field("m_PreserveAspect", &Image::m_PreserveAspect)
      .Field("m_FillCenter", &Image::m_FillCenter)
      .Field("m_UseSpriteMesh", &Image::m_UseSpriteMesh)
      .Field("m_PixelsPerUnitMultiplier", &Image::m_PixelsPerUnitMultiplier);
  types.Register<RawImage, Graphic>("RawImage").Field("m_UVRect", &RawImage::m_UVRect);
  types.Register<Font, DataObject>("Font").Field("m_FontSize", &Font::m_FontSize).Field("m_Dynamic", &Font::m_Dynamic);
  // m_EnableWordWrapping is the one key here whose member has a different name, m_WordWrapping.
  types.Register<Text, Graphic>("Text")
      .Field("m_Text", &Text::m_Text)
      .Field("m_FontSize", &Text::m_FontSize)
      .Field("m_Alignment", &Text::m_Alignment)
      .Field("m_EnableWordWrapping", &Text::m_WordWrapping)
      .Field("m_LineSpacing", &Text::m_LineSpacing)
      .Field("m_EnableVertexGradient", &Text::m_EnableVertexGradient)
      .Field("m_FontSizeMin", &Text::m_FontSizeMin)
      .Field("m_FontSizeMax", &Text::m_FontSizeMax)
      .Field("m_OutlineWidth", &Text::m_OutlineWidth)
      .Field("m_FaceDilate", &Text::m_FaceDilate)
      .Field("m_FaceSoftness", &Text::m_FaceSoftness);
  // Label builds on Graphic, not on Text, so the three keys it has in common with Text are listed
  // again for its own members.
  types.Register<Label, Graphic>("Label")
      .Field("m_Text", &Label::m_Text)
      .Field("m_FontSize", &Label::m_FontSize)
      .Field("m_Alignment", &Label::m_Alignment);

  // m_TargetGraphic fills m_TargetGraphicPath, and nothing is resolved to a graphic at this point.
  // m_Colors and m_Navigation are compound values, the kind the ColorBlock and Navigation readers
  // above take apart.
  types.Register<Selectable, UIBehaviour>("Selectable")
      .Field("m_Interactable", &Selectable::m_Interactable)
      .Field("m_Transition", &Selectable::m_Transition)
      .Field("m_Colors", &Selectable::m_Colors)
      .Field("m_Navigation", &Selectable::m_Navigation)
      .Field("m_TargetGraphic", &Selectable::m_TargetGraphicPath);
  types.Register<Button, Selectable>("Button").Field("m_OnClick", &Button::onClick);
  // The field is m_IsOn itself, not SetIsOn, so writing it raises no onValueChanged and asks no
  // group; OnEnable settles exclusivity later. The group has no key and is assigned through
  // SetGroup.
  types.Register<Toggle, Selectable>("Toggle").Field("m_IsOn", &Toggle::m_IsOn);
  types.Register<ToggleGroup, UIBehaviour>("ToggleGroup").Field("m_AllowSwitchOff", &ToggleGroup::allowSwitchOff);
  types.Register<Slider, Selectable>("Slider")
      .Field("m_MinValue", &Slider::m_MinValue)
      .Field("m_MaxValue", &Slider::m_MaxValue)
      .Field("m_WholeNumbers", &Slider::m_WholeNumbers)
      .Field("m_Value", &Slider::m_Value)
      .Field("m_Direction", &Slider::m_Direction);
  // Three keys fill members with longer names: m_Template goes to m_TemplateDescription, and
  // m_ItemText and m_ItemImage go to members for paths. Keep the short form in the strings when
  // touching the members.
  types.Register<Dropdown, Selectable>("Dropdown")
      .Field("m_Value", &Dropdown::m_Value)
      .Field("m_Template", &Dropdown::m_TemplateDescription)
      .Field("m_ItemPath", &Dropdown::m_ItemPath)
      .Field("m_ItemText", &Dropdown::m_ItemTextPath)
      .Field("m_ItemImage", &Dropdown::m_ItemImagePath)
      .Field("m_AlphaFadeSpeed", &Dropdown::alphaFadeSpeed);
  types.Register<InputField, Selectable>("InputField")
      .Field("m_Text", &InputField::m_Text)
      .Field("m_CharacterLimit", &InputField::m_CharacterLimit)
      .Field("m_ReadOnly", &InputField::m_ReadOnly);

  types.Register<LayoutElement, UIBehaviour>("LayoutElement")
      .Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout)
      .Field("m_MinWidth", &LayoutElement::m_MinWidth)
      .Field("m_MinHeight", &LayoutElement::m_MinHeight)
      .Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth)
      .Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight)
      .Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth)
      .Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight)
      .Field("m_LayoutPriority", &LayoutElement::m_LayoutPriority);
  types.Register<LayoutGroup, UIBehaviour>("LayoutGroup")
      .Field("m_Padding", &LayoutGroup::m_Padding)
      .Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment);
  // A shared middle layer: the horizontal and vertical groups registered after it add no fields,
  // so an option meant for both belongs here.
  types.Register<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
      .Field("m_Spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Field("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Field("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .Field("m_ChildControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Field("m_ChildControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
      .Field("m_ChildScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth)
      .Field("m_ChildScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight)
      .Field("m_ReverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
  types.Register<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
  types.Register<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
  // Builds on LayoutGroup directly, so its m_Spacing is a member of its own, apart from the one
  // the horizontal and vertical groups share.
  types.Register<GridLayoutGroup, LayoutGroup>("GridLayoutGroup")
      .Field("m_StartCorner", &GridLayoutGroup::startCorner)
      .Field("m_StartAxis", &GridLayoutGroup::startAxis)
      .Field("m_CellSize", &GridLayoutGroup::cellSize)
      .Field("m_Spacing", &GridLayoutGroup::spacing)
      .Field("m_Constraint", &GridLayoutGroup::constraint)
      .Field("m_ConstraintCount", &GridLayoutGroup::constraintCount);
  types.Register<ContentSizeFitter, UIBehaviour>("ContentSizeFitter")
      .Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit)
      .Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit);

  // Content, viewport and both scrollbars go to path members, while the other keys fill the
  // settings themselves. The scroll position has no key, so these fields do not set it.
  types.Register<ScrollRect, UIBehaviour>("ScrollRect")
      .Field("m_Content", &ScrollRect::m_ContentPath)
      .Field("m_Viewport", &ScrollRect::m_ViewportPath)
      .Field("m_Horizontal", &ScrollRect::horizontal)
      .Field("m_Vertical", &ScrollRect::vertical)
      .Field("m_MovementType", &ScrollRect::movementType)
      .Field("m_Elasticity", &ScrollRect::elasticity)
      .Field("m_Inertia", &ScrollRect::inertia)
      .Field("m_DecelerationRate", &ScrollRect::decelerationRate)
      .Field("m_ScrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbarPath)
      .Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbarPath)
      .Field("m_HorizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility)
      .Field("m_VerticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility);
  types.Register<Scrollbar, Selectable>("Scrollbar")
      .Field("m_HandleRect", &Scrollbar::m_HandleRectPath)
      .Field("m_Direction", &Scrollbar::m_Direction)
      .Field("m_Value", &Scrollbar::m_Value)
      .Field("m_Size", &Scrollbar::m_Size)
      .Field("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps);

  // m_sendNavigationEvents is spelled with a lower-case s after the prefix, unlike the other keys
  // in this function.
  types.Register<EventSystem, UIBehaviour>("EventSystem")
      .Field("m_DragThreshold", &EventSystem::pixelDragThreshold)
      .Field("m_sendNavigationEvents", &EventSystem::sendNavigationEvents);
  // The input modules, from base to concrete, carry no fields; their entries supply just the names
  // and the base links.
  types.Register<BaseInputModule, UIBehaviour>("BaseInputModule");
  types.Register<PointerInputModule, BaseInputModule>("PointerInputModule");
  types.Register<StandaloneInputModule, PointerInputModule>("StandaloneInputModule");
  types.Register<BaseRaycaster, UIBehaviour>("BaseRaycaster");
  types.Register<GraphicRaycaster, BaseRaycaster>("GraphicRaycaster")
      .Field("m_IgnoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
  types.Register<PhysicsRaycaster, BaseRaycaster>("PhysicsRaycaster").Field("m_EventMask", &PhysicsRaycaster::eventMask);
}

}  // namespace vg::engine
