// Script-facing members of the engine's UI runtime: rect transforms, canvases and groups,
// graphics, controls (scroll bars and dropdowns among them), scroll views, the event system,
// layout rebuilds, input and the screen.
// Vectors are {x, y} tables, colours {r, g, b, a}, rects {x, y, width, height}.
#include <string>
#include <string_view>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::Behaviour;
using engine::RectTransform;
using engine::Scenode;
using engine::Vector2;

// Small adapters like this one stand where an engine member doesn't fit a script as it is: a
// struct is cut down to one number, an int is checked and cast to an enum, a missing argument gets
// its default. BindEngineUiTypes then registers them beside the engine members that need no
// adapter. Width is read from rect() at each call, so a script sees the current value without
// having a whole rect table made.
float RectWidth(const RectTransform* self) { return self->rect().width; }
float RectHeight(const RectTransform* self) { return self->rect().height; }
// The rect is returned by value and reaches Lua as a table, so changing a field of that table
// doesn't resize the transform.
engine::Rect RectOf(const RectTransform* self) { return self->rect(); }
void SetInsetAndSize(RectTransform* self, int edge, float inset, float size) {
  // The range is tested before the cast, since static_cast would turn any int into an Edge and
  // pass it on. Numbers in these messages count self as argument 1, which makes the edge argument
  // 2.
  if (edge < 0 || edge > 3) throw LuaArgumentError("bad argument #2 (edge 0 left, 1 right, 2 top or 3 bottom expected)");
  self->SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(edge), inset, size);
}
void SetSizeWithAnchors(RectTransform* self, int axis, float size) {
  // Same order of check and cast as for the edge. For example, axis 1 with size 40 goes on as a
  // vertical size of 40, while axis 2 is refused.
  if (axis != 0 && axis != 1) throw LuaArgumentError("bad argument #2 (axis 0 horizontal or 1 vertical expected)");
  self->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}
void ForceCanvases() { engine::Canvas::ForceUpdateCanvases(); }
void SetText(engine::Text* self, const std::string& text) { self->SetText(text); }
// Returns a std::string of its own, so the value handed to the binding doesn't depend on the
// component's storage.
std::string GetText(const engine::Text* self) { return self->text(); }
// Has a name of its own because the binding takes a function's address as a template argument, and
// an overloaded SetText would not name a single function. The input field's pair below is set
// apart for the same reason.
void SetLabelText(engine::Label* self, const std::string& text) { self->SetText(text); }
std::string GetLabelText(const engine::Label* self) { return self->text(); }
void SetFieldText(engine::InputField* self, const std::string& text) { self->SetText(text); }
std::string GetFieldText(const engine::InputField* self) { return self->text(); }
void MarkLayout(RectTransform* rect) { engine::LayoutRebuilder::MarkLayoutForRebuild(rect); }
void RebuildLayout(RectTransform* rect) { engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect); }
// Bound as a static function, so a script writes EventSystem.current() with parentheses to get the
// object on which the methods below are called.
engine::EventSystem* CurrentEventSystem() { return engine::EventSystem::current(); }
Scenode* SelectedNode(const engine::EventSystem* self) { return self->currentSelectedGameObject(); }
void SelectNode(engine::EventSystem* self, Scenode* node) { self->SetSelectedGameObject(node); }
bool PointerOver(const engine::EventSystem* self, std::optional<int> pointerId) {
  // Just a missing id is replaced by -1. IsPointerOverGameObject(0) keeps its 0, so a script
  // following a certain finger has to pass the id from GetTouchFingerId.
  return self->IsPointerOverGameObject(pointerId.value_or(-1));
}
// The touch is split into separate functions for position, finger and phase, each of which fetches
// it anew by index. The index goes to the engine unchanged, with no shift for Lua's habit of
// counting from 1.
Vector2 TouchPosition(int index) { return engine::Input::GetTouch(index).position; }
int TouchFingerId(int index) { return engine::Input::GetTouch(index).fingerId; }
// The phase reaches scripts as the number of its enumerator; no table of names for it is
// registered here, so reordering the engine's enum would change what scripts compare against.
int TouchPhaseOf(int index) { return static_cast<int>(engine::Input::GetTouch(index).phase); }
// The key is the number of an engine::KeyCode, cast as it is, so scripts depend on the values of
// that enum.
bool KeyDown(int key) { return engine::Input::GetKeyDown(static_cast<engine::KeyCode>(key)); }
float Axis(std::string_view name) { return engine::Input::GetAxis(name); }
// The height comes from engine::SoftKeyboard, but scripts find it under Screen as
// softKeyboardHeight.
int KeyboardHeight() { return engine::SoftKeyboard::height(); }
}  // namespace

void BindEngineUiTypes() {
  // A property with two functions can be read and written, one with a single function just read.
  // So rect, width and height are results, and a script changes the size through sizeDelta, the
  // offsets or the two sizing methods.
  ExtendClass<RectTransform>()
      .Property<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>("anchorMin")
      .Property<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>("anchorMax")
      .Property<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition")
      .Property<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>("sizeDelta")
      .Property<&RectTransform::pivot, &RectTransform::SetPivot>("pivot")
      .Property<&RectTransform::offsetMin, &RectTransform::SetOffsetMin>("offsetMin")
      .Property<&RectTransform::offsetMax, &RectTransform::SetOffsetMax>("offsetMax")
      .Property<&RectOf>("rect")
      .Property<&RectWidth>("width")
      .Property<&RectHeight>("height")
      .Method<&SetInsetAndSize>("SetInsetAndSizeFromParentEdge")
      .Method<&SetSizeWithAnchors>("SetSizeWithCurrentAnchors")
      .Method<&RectTransform::ForceUpdateRectTransforms>("ForceUpdateRectTransforms");

  // ForceUpdateCanvases is static and takes no canvas, so it is called as
  // Canvas.ForceUpdateCanvases() and not on an instance. rootCanvas has no setter.
  ExtendClass<engine::Canvas>()
      .Property<&engine::Canvas::sortingOrder, &engine::Canvas::SetSortingOrder>("sortingOrder")
      .Property<&engine::Canvas::overrideSorting, &engine::Canvas::SetOverrideSorting>("overrideSorting")
      .Property<&engine::Canvas::scaleFactor, &engine::Canvas::SetScaleFactor>("scaleFactor")
      .Property<&engine::Canvas::renderMode, &engine::Canvas::SetRenderMode>("renderMode")
      .Property<&engine::Canvas::rootCanvas>("rootCanvas")
      .Static<&ForceCanvases>("ForceUpdateCanvases");
  // The second template argument names the base class, here Behaviour, so its members aren't
  // listed again.
  BindClass<engine::CanvasGroup, Behaviour>("CanvasGroup")
      .Property<&engine::CanvasGroup::alpha, &engine::CanvasGroup::SetAlpha>("alpha")
      .Property<&engine::CanvasGroup::interactable, &engine::CanvasGroup::SetInteractable>("interactable")
      .Property<&engine::CanvasGroup::blocksRaycasts, &engine::CanvasGroup::SetBlocksRaycasts>("blocksRaycasts")
      .Property<&engine::CanvasGroup::ignoreParentGroups, &engine::CanvasGroup::SetIgnoreParentGroups>(
          "ignoreParentGroups");

  // Bound ahead of Image, RawImage, Text and Label, which name it as their base. Colour,
  // raycastTarget and the methods here belong to all four and should be added in this one place.
  BindClass<engine::Graphic, Behaviour>("Graphic")
      .Property<&engine::Graphic::color, &engine::Graphic::SetColor>("color")
      .Property<&engine::Graphic::raycastTarget, &engine::Graphic::SetRaycastTarget>("raycastTarget")
      .Property<&engine::Graphic::canvas>("canvas")
      .Method<&engine::Graphic::SetAllDirty>("SetAllDirty")
      .Method<&engine::Graphic::SetNativeSize>("SetNativeSize");
  BindClass<engine::Image, engine::Graphic>("Image")
      .Property<&engine::Image::type, &engine::Image::SetType>("type")
      .Property<&engine::Image::fillMethod, &engine::Image::SetFillMethod>("fillMethod")
      .Property<&engine::Image::fillOrigin, &engine::Image::SetFillOrigin>("fillOrigin")
      .Property<&engine::Image::fillAmount, &engine::Image::SetFillAmount>("fillAmount")
      .Property<&engine::Image::fillClockwise, &engine::Image::SetFillClockwise>("fillClockwise")
      .Property<&engine::Image::preserveAspect, &engine::Image::SetPreserveAspect>("preserveAspect")
      .Property<&engine::Image::fillCenter, &engine::Image::SetFillCenter>("fillCenter")
      .Property<&engine::Image::useSpriteMesh, &engine::Image::SetUseSpriteMesh>("useSpriteMesh")
      .Property<&engine::Image::pixelsPerUnitMultiplier, &engine::Image::SetPixelsPerUnitMultiplier>(
          "pixelsPerUnitMultiplier");
  BindClass<engine::RawImage, engine::Graphic>("RawImage")
      .Property<&engine::RawImage::uvRect, &engine::RawImage::SetUVRect>("uvRect");
  // The preferred and rendered sizes have no setters: they are measurements for scripts that fit
  // other elements to the text.
  BindClass<engine::Text, engine::Graphic>("Text")
      .Property<&GetText, &SetText>("text")
      .Property<&engine::Text::fontSize, &engine::Text::SetFontSize>("fontSize")
      .Property<&engine::Text::preferredWidth>("preferredWidth")
      .Property<&engine::Text::preferredHeight>("preferredHeight")
      .Property<&engine::Text::renderedWidth>("renderedWidth")
      .Property<&engine::Text::renderedHeight>("renderedHeight");
  BindClass<engine::Label, engine::Graphic>("Label")
      .Property<&GetLabelText, &SetLabelText>("text")
      .Property<&engine::Label::fontSize, &engine::Label::SetFontSize>("fontSize");

  // Selectable is not registered as a base in this function, so interactable is taken from it and
  // listed again for each control that offers it: here, Toggle, Scrollbar and Dropdown.
  // IsInteractable is a method and needs its parentheses.
  ExtendClass<engine::Button>()
      .Property<&engine::Selectable::interactable, &engine::Selectable::SetInteractable>("interactable")
      .Method<&engine::Selectable::IsInteractable>("IsInteractable");
  // isFocused can't be assigned; a script moves the focus with the two methods below it.
  ExtendClass<engine::InputField>()
      .Property<&GetFieldText, &SetFieldText>("text")
      .Property<&engine::InputField::isFocused>("isFocused")
      .Method<&engine::InputField::ActivateInputField>("ActivateInputField")
      .Method<&engine::InputField::DeactivateInputField>("DeactivateInputField");
  // Assigning isOn goes through SetIsOn. SetIsOnWithoutNotify is the way to show a stored state
  // without setting off the script's own change handler; Slider, Scrollbar and Dropdown offer the
  // same pair for their value.
  BindClass<engine::Toggle, Behaviour>("Toggle")
      .Property<&engine::Toggle::isOn, &engine::Toggle::SetIsOn>("isOn")
      .Property<&engine::Selectable::interactable, &engine::Selectable::SetInteractable>("interactable")
      .Method<&engine::Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify");
  BindClass<engine::Slider, Behaviour>("Slider")
      .Property<&engine::Slider::value, &engine::Slider::SetValue>("value")
      .Property<&engine::Slider::minValue, &engine::Slider::SetMinValue>("minValue")
      .Property<&engine::Slider::maxValue, &engine::Slider::SetMaxValue>("maxValue")
      .Property<&engine::Slider::normalizedValue, &engine::Slider::SetNormalizedValue>("normalizedValue")
      .Method<&engine::Slider::SetValueWithoutNotify>("SetValueWithoutNotify");
  // SetNormalizedPosition is overloaded, so the static_cast picks the form taking a Vector2;
  // without it the template argument would be ambiguous. The vertical and horizontal properties
  // let a script set one axis with a plain number.
  BindClass<engine::ScrollRect, Behaviour>("ScrollRect")
      .Property<&engine::ScrollRect::normalizedPosition,
                static_cast<void (engine::ScrollRect::*)(Vector2)>(&engine::ScrollRect::SetNormalizedPosition)>(
          "normalizedPosition")
      .Property<&engine::ScrollRect::verticalNormalizedPosition, &engine::ScrollRect::SetVerticalNormalizedPosition>(
          "verticalNormalizedPosition")
      .Property<&engine::ScrollRect::horizontalNormalizedPosition,
                &engine::ScrollRect::SetHorizontalNormalizedPosition>("horizontalNormalizedPosition")
      .Property<&engine::ScrollRect::velocity, &engine::ScrollRect::SetVelocity>("velocity")
      .Property<&engine::ScrollRect::content>("content")
      .Method<&engine::ScrollRect::StopMovement>("StopMovement");

  BindClass<engine::Scrollbar, Behaviour>("Scrollbar")
      .Property<&engine::Scrollbar::value, &engine::Scrollbar::SetValue>("value")
      .Property<&engine::Scrollbar::size, &engine::Scrollbar::SetSize>("size")
      .Property<&engine::Scrollbar::numberOfSteps, &engine::Scrollbar::SetNumberOfSteps>("numberOfSteps")
      .Property<&engine::Selectable::interactable, &engine::Selectable::SetInteractable>("interactable")
      .Method<&engine::Scrollbar::SetValueWithoutNotify>("SetValueWithoutNotify");
  // IsExpanded is a method, unlike the input field's isFocused property. Written without
  // parentheses, dropdown.IsExpanded would give the function itself, which Lua treats as true.
  BindClass<engine::Dropdown, Behaviour>("Dropdown")
      .Property<&engine::Dropdown::value, &engine::Dropdown::SetValue>("value")
      .Property<&engine::Selectable::interactable, &engine::Selectable::SetInteractable>("interactable")
      .Method<&engine::Dropdown::SetValueWithoutNotify>("SetValueWithoutNotify")
      .Method<&engine::Dropdown::RefreshShownValue>("RefreshShownValue")
      .Method<&engine::Dropdown::ClearOptions>("ClearOptions")
      .Method<&engine::Dropdown::IsExpanded>("IsExpanded")
      .Method<&engine::Dropdown::Show>("Show")
      .Method<&engine::Dropdown::Hide>("Hide");
  // The scroll bar properties are added to ScrollRect in a second step, after both ScrollRect and
  // Scrollbar have been bound above.
  ExtendClass<engine::ScrollRect>()
      .Property<&engine::ScrollRect::horizontalScrollbar, &engine::ScrollRect::SetHorizontalScrollbar>(
          "horizontalScrollbar")
      .Property<&engine::ScrollRect::verticalScrollbar, &engine::ScrollRect::SetVerticalScrollbar>("verticalScrollbar");

  // The selected node is read through the property and changed through SetSelectedGameObject;
  // assigning to currentSelectedGameObject has no setter behind it.
  BindClass<engine::EventSystem, Behaviour>("EventSystem")
      .Static<&CurrentEventSystem>("current")
      .Property<&SelectedNode>("currentSelectedGameObject")
      .Method<&SelectNode>("SetSelectedGameObject")
      .Method<&PointerOver>("IsPointerOverGameObject");
  // Both functions are static and take the rect transform as their argument, as in
  // LayoutRebuilder.MarkLayoutForRebuild(rect).
  BindClass<engine::LayoutRebuilder>("LayoutRebuilder")
      .Static<&MarkLayout>("MarkLayoutForRebuild")
      .Static<&RebuildLayout>("ForceRebuildLayoutImmediate");

  // Each entry is a static function, including those named like values, so a script writes
  // Input.touchCount() and Input.mousePosition() with parentheses. Touches come through the
  // adapters, while the mouse functions are the engine's own.
  BindClass<engine::Input>("Input")
      .Static<&engine::Input::touchCount>("touchCount")
      .Static<&TouchPosition>("GetTouchPosition")
      .Static<&TouchFingerId>("GetTouchFingerId")
      .Static<&TouchPhaseOf>("GetTouchPhase")
      .Static<&engine::Input::mousePosition>("mousePosition")
      .Static<&engine::Input::GetMouseButton>("GetMouseButton")
      .Static<&engine::Input::GetMouseButtonDown>("GetMouseButtonDown")
      .Static<&engine::Input::GetMouseButtonUp>("GetMouseButtonUp")
      .Static<&KeyDown>("GetKeyDown")
      .Static<&Axis>("GetAxis");
  // These too are functions and not fields: Screen.width() asks the engine at each call, so a
  // script that keeps the result has to ask again after the screen changes.
  BindClass<engine::Screen>("Screen")
      .Static<&engine::Screen::width>("width")
      .Static<&engine::Screen::height>("height")
      .Static<&engine::Screen::dpi>("dpi")
      .Static<&engine::Screen::safeArea>("safeArea")
      .Static<&engine::Screen::orientation>("orientation")
      .Static<&KeyboardHeight>("softKeyboardHeight");
}

}  // namespace vg::scripting
