// LuaHelper's UI layout family: rects, canvases, layout groups, the half-screen grid fitters, the
// UI scale read from the canvas scalers, and dropdowns.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/helpers/LuaHelperSupport.h"

namespace vg::scripting {

using engine::CanvasScaler;
using engine::RectTransform;
using engine::Scenode;
using engine::Vector2;
using engine::Vector3;

namespace {

// The errors name what is missing; the binding layer puts the function's name in front.
[[noreturn]] void Missing(const std::string& what) { throw engine::MissingReferenceError(what); }
std::string Quoted(const Scenode& node) { return "\"" + node.GetName() + "\""; }

// The node's rect; `whose` names the node in the error.
RectTransform& RectOf(Scenode& node, const char* whose) {
  RectTransform* rect = node.GetComponent<RectTransform>();
  if (rect == nullptr) Missing(std::string(whose) + " " + Quoted(node) + " has no RectTransform");
  return *rect;
}

// Throws for a root node, so the layout calls that measure against a parent end with a named error
// and not a null dereference.
Scenode& ParentOf(Scenode& node) {
  if (node.parent() == nullptr) Missing("the object " + Quoted(node) + " has no parent");
  return *node.parent();
}

// Two different errors can come from here: a missing or destroyed object is reported with the
// function's name, while a live object without a RectTransform is reported by its own name.
RectTransform& RequiredRect(Scenode* object, const char* function) {
  return RectOf(helpers::Required(object, function), "the object");
}

// Serves callers that already hold the rect. The destroyed check matters because the pointer can
// be non-null while the component behind it is gone.
RectTransform& RequiredRect(RectTransform* rect, const char* function) {
  if (rect == nullptr || rect->IsDestroyed()) Missing(std::string("LuaHelper.") + function + " needs a RectTransform");
  return *rect;
}

// The object's and its parent's rects, added where missing; the parent is required.
std::pair<RectTransform*, RectTransform*> RectsWithParent(Scenode* object, const char* function) {
  Scenode& node = helpers::Required(object, function);
  // The parent is resolved first, so an object without one throws before a RectTransform has been
  // attached to anything.
  RectTransform* parentRect = LuaHelper::GetAndAttachComponent<RectTransform>(ParentOf(node));
  return {LuaHelper::GetAndAttachComponent<RectTransform>(node), parentRect};
}

// The scaler on the scene node of that name; an error naming whichever is missing.
CanvasScaler& ScalerOn(const char* nodeName) {
  // The node is looked up by name on each call and not cached, so a rebuilt canvas is picked up
  // without any reset here.
  engine::Ref<Scenode> node = Scenode::Find(nodeName);
  if (!node) Missing(std::string("no scene object \"") + nodeName + "\"");
  CanvasScaler* scaler = node->GetComponent<CanvasScaler>();
  if (scaler == nullptr) Missing(Quoted(*node) + " has no CanvasScaler");
  return *scaler;
}

// Reference height over the screen's height in pixels (1 while the screen reports no height).
float ScaleRate() {
  // A reference height of 720 on a screen 1440 pixels high gives 0.5, so multiplying pixels by the
  // rate yields canvas units. The scaler is fetched before the height test, so a missing UICanvas
  // throws even while the screen reports no height.
  const float referenceHeight = ScalerOn("UICanvas").referenceResolution.y;
  const int screenHeight = engine::Screen::height();
  return screenHeight > 0 ? referenceHeight / static_cast<float>(screenHeight) : 1.0f;
}

// Null stands for an empty reference as well as for a node without an Image; the size setters and
// getters below rely on that to stay quiet.
engine::Image* ImageOf(const LuaHelper::NodeRef& object) {
  Scenode* node = object.Get();
  return node != nullptr ? node->GetComponent<engine::Image>() : nullptr;
}

// The image's size delta with one component replaced.
void SetImageSize(const LuaHelper::NodeRef& object, int axis, float value) {
  engine::Image* image = ImageOf(object);
  RectTransform* rect = image != nullptr ? image->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return;
  // The whole vector is read, changed and written back, so the axis that was not asked for keeps
  // its value.
  Vector2 size = rect->sizeDelta();
  (axis == 0 ? size.x : size.y) = value;
  rect->SetSizeDelta(size);
}

// Reads the same size delta that SetImageSize writes. With no image or no rect the answer is 0,
// which a caller cannot tell from an image whose size delta really is 0.
float ImageSize(const LuaHelper::NodeRef& object, int axis) {
  engine::Image* image = ImageOf(object);
  RectTransform* rect = image != nullptr ? image->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return 0.0f;
  return axis == 0 ? rect->sizeDelta().x : rect->sizeDelta().y;
}

// Sets the grid's cell width to fill `space` with `itemCount` cells and their spacing.
void FitCells(Scenode* object, int itemCount, float space, const char* function) {
  engine::GridLayoutGroup* grid = helpers::Required(object, function).GetComponent<engine::GridLayoutGroup>();
  if (grid == nullptr) Missing("the object " + Quoted(*object) + " has no GridLayoutGroup");
  // Must stay ahead of the division below: a count of 0 would divide by zero.
  if (itemCount < 1) throw std::invalid_argument("itemCount must be 1 or more, got " + std::to_string(itemCount));
  const float count = static_cast<float>(itemCount);
  // A row of n cells has n - 1 gaps. With space 500, spacing 10 and 4 items, the gaps take 30 and
  // each cell gets 470 / 4 = 117.5; four cells plus three gaps are 500 again.
  grid->cellSize.x = (space - grid->spacing.x * (count - 1)) / count;
  // The cell size is assigned as a plain field, so the horizontal layout pass is called explicitly
  // to apply the new width.
  grid->SetLayoutHorizontal();
}

engine::Dropdown* DropdownOf(Scenode* node) { return node != nullptr ? node->GetComponent<engine::Dropdown>() : nullptr; }

}  // namespace

void LuaHelper::SetFullPivot(Scenode* object) {
  auto [rect, parentRect] = RectsWithParent(object, "SetFullPivot");
  rect->SetAnchorMin(Vector2(0, 0));
  rect->SetAnchorMax(Vector2(1, 1));
  // This copies the parent's size delta, not its computed rect; SetRectTransformAxis is the call
  // that measures the parent's rect.
  rect->SetSizeDelta(parentRect->sizeDelta());
}

void LuaHelper::SetFullScenePivot(Scenode* object) {
  auto [rect, parentRect] = RectsWithParent(object, "SetFullScenePivot");
  rect->SetSizeDelta(parentRect->sizeDelta());
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, 0);
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 0, 0);
  // The anchors are written after the two edge calls, so the full 0 to 1 range is what remains
  // whatever those calls did to them.
  rect->SetAnchorMin(Vector2(0, 0));
  rect->SetAnchorMax(Vector2(1, 1));
}

void LuaHelper::SetCustomUI(Scenode* transform, const Vector3& position, const Vector3& scale, float transparency,
                            int siblingIndex) {
  Scenode& node = helpers::Required(transform, "SetCustomUI");
  node.SetLocalPosition(position);
  node.SetLocalScale(scale);
  SetUITransparency(&node, transparency);
  // SetSiblingIndex ignores a negative index and a node without a RectTransform, so passing -1
  // keeps the current order.
  SetSiblingIndex(NodeRef(&node), siblingIndex);
}

// Gives the object the width and height of its parent's rect as measured now; nothing here follows
// later changes of the parent. Unlike SetFullPivot it adds no RectTransform: if either node lacks
// one, it throws.
void LuaHelper::SetRectTransformAxis(Scenode* object) {
  RectTransform& rect = RequiredRect(object, "SetRectTransformAxis");
  // RequiredRect has already thrown for a null object, which is why the pointer can be
  // dereferenced here. The parent's rect is held as a copy, so both axes use the same measurement.
  const engine::Rect parentRect = RectOf(ParentOf(*object), "the parent").rect();
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, parentRect.width);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, parentRect.height);
}

void LuaHelper::SetRectTransformAxisOfHorizontal(Scenode* object, float width) {
  RequiredRect(object, "SetRectTransformAxisOfHorizontal").SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
}

void LuaHelper::SetRectTransformSize(Scenode* object, float width, float height) {
  RectTransform& rect = RequiredRect(object, "SetRectTransformSize");
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

void LuaHelper::SetAnchoredPositionX(Scenode* object, float x) {
  RectTransform& rect = RequiredRect(object, "SetAnchoredPositionX");
  // The setter takes both coordinates, so the current y is read back to leave it unchanged.
  rect.SetAnchoredPosition(Vector2(x, rect.anchoredPosition().y));
}

void LuaHelper::SetAnchoredPositionY(Scenode* object, float y) {
  RectTransform& rect = RequiredRect(object, "SetAnchoredPositionY");
  rect.SetAnchoredPosition(Vector2(rect.anchoredPosition().x, y));
}

void LuaHelper::SetAnchoredPosition(Scenode* object, float x, float y) {
  RequiredRect(object, "SetAnchoredPosition").SetAnchoredPosition(Vector2(x, y));
}

void LuaHelper::SetAnchoredPosition(RectTransform* rect, float x, float y) {
  RequiredRect(rect, "SetAnchoredPosition").SetAnchoredPosition(Vector2(x, y));
}

// Takes no size: it clears the size delta on both axes.
void LuaHelper::SetSizeDelta(Scenode* object) { RequiredRect(object, "SetSizeDelta").SetSizeDelta(Vector2(0, 0)); }

// In these four calls axis 0 is the width and axis 1 the height. A missing object or image is
// ignored by the setters and read as 0 by the getters.
void LuaHelper::SetImageHeight(NodeRef object, float height) { SetImageSize(object, 1, height); }
void LuaHelper::SetImageWidth(NodeRef object, float width) { SetImageSize(object, 0, width); }
float LuaHelper::GetImageHeight(NodeRef object) { return ImageSize(object, 1); }
float LuaHelper::GetImageWidth(NodeRef object) { return ImageSize(object, 0); }

void LuaHelper::SetCanvasOrder(NodeRef object, int order) {
  Scenode* node = object.Get();
  engine::Canvas* canvas = node != nullptr ? node->GetComponent<engine::Canvas>() : nullptr;
  if (canvas == nullptr) return;
  // Override sorting has to be on for the order to count: GetCanvasOrder returns 0 for a canvas
  // without it, whatever order is stored.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(order);
}

int LuaHelper::GetCanvasOrder(NodeRef object) {
  Scenode* node = object.Get();
  engine::Canvas* canvas = node != nullptr ? node->GetComponent<engine::Canvas>() : nullptr;
  // 0 is returned for a missing canvas, for one that does not override sorting, and for a real
  // order of 0.
  return canvas != nullptr && canvas->overrideSorting() ? canvas->sortingOrder() : 0;
}

// Alpha, raycast blocking and interaction change together. If only the alpha went to 0, the unseen
// group would still catch the clicks meant for what lies behind it.
void LuaHelper::SetCanvasGroupVisibleAndBlock(engine::CanvasGroup* group, bool visible) {
  if (group == nullptr || group->IsDestroyed()) Missing("LuaHelper.SetCanvasGroupVisibleAndBlock needs a CanvasGroup");
  group->SetAlpha(visible ? 1.0f : 0.0f);
  group->SetBlocksRaycasts(visible);
  group->SetInteractable(visible);
}

void LuaHelper::SetGroupPadding(Scenode* object, int left, int right, int top, int bottom) {
  Scenode& node = helpers::Required(object, "SetGroupPadding");
  // The three layout kinds are tried in turn and only the first one found gets the padding. A node
  // with none of them is left alone without an error, though the object itself is required.
  engine::LayoutGroup* group = node.GetComponent<engine::GridLayoutGroup>();
  if (group == nullptr) group = node.GetComponent<engine::HorizontalLayoutGroup>();
  if (group == nullptr) group = node.GetComponent<engine::VerticalLayoutGroup>();
  if (group != nullptr) group->SetPadding(engine::RectOffset{left, right, top, bottom});
}

void LuaHelper::ScrollViewLeftHalfFitter(Scenode* object, RectTransform* scrollView, int itemCount) {
  const RectTransform& view = RequiredRect(scrollView, "ScrollViewLeftHalfFitter");
  // Half the screen in canvas units, less the view's offsets at both sides. With a device width of
  // 1280, offsetMin.x of 20 and offsetMax.x of -10, this is 640 - 30 = 610.
  const float space = GetDeviceWidth() * 0.5f - (view.offsetMin().x - view.offsetMax().x);
  FitCells(object, itemCount, space, "ScrollViewLeftHalfFitter");
}

void LuaHelper::ScrollViewRightHalfFitter(Scenode* object, RectTransform* scrollView, int itemCount) {
  const RectTransform& view = RequiredRect(scrollView, "ScrollViewRightHalfFitter");
  // Only offsetMax.x enters the sum here, where the left fitter uses both offsets. A device width
  // of 1280 and an offsetMax.x of 30 leave 610.
  const float space = GetDeviceWidth() * 0.5f - view.offsetMax().x;
  FitCells(object, itemCount, space, "ScrollViewRightHalfFitter");
}

// The design resolution set on the scaler; it does not change with the real screen size.
Vector2 LuaHelper::GetResolution() { return ScalerOn("UICanvas").referenceResolution; }

float LuaHelper::GetGlobleScaleRate() { return ScaleRate(); }

float LuaHelper::GetDeviceWidth() {
  // The width is scaled by the height-based rate, so it varies with the aspect ratio. For a
  // reference height of 720 and a 2400 x 1080 screen the rate is 2/3 and the width 1600.
  return ScaleRate() * static_cast<float>(engine::Screen::width());
}

float LuaHelper::GetDeviceHeight() {
  // Comes out as the reference height, apart from rounding, whenever the screen has a height: 1080
  // * 2/3 = 720. While it reports none, the rate is 1 and the result 0.
  return ScaleRate() * static_cast<float>(engine::Screen::height());
}

void LuaHelper::SetCanvasMatchMode(int mode, int matchWidthOrHeightNumber) {
  // This scaler sits on UIRoot, while the scale rate and GetResolution read the one on UICanvas.
  // It is fetched before the mode is checked, so a missing UIRoot throws even for an unknown mode.
  CanvasScaler& scaler = ScalerOn("UIRoot");
  if (mode < 0 || mode > 2) {
    engine::Debug::LogError("[LuaHelper] SetCanvasMatchMode: unknown match mode " + std::to_string(mode) +
                            " (0 match width or height, 1 expand, 2 shrink)");
    return;
  }
  // The range check above is what makes the cast valid. It also ties the numbers scripts pass to
  // the order of the engine's enum, so a change there would change what 0, 1 and 2 select.
  scaler.screenMatchMode = static_cast<CanvasScaler::ScreenMatchMode>(mode);
  // The match number is used in mode 0 only; in the other modes the scaler keeps its earlier
  // value. Being an int, it cannot express a blend such as 0.5.
  if (scaler.screenMatchMode == CanvasScaler::ScreenMatchMode::MatchWidthOrHeight) {
    scaler.matchWidthOrHeight = static_cast<float>(matchWidthOrHeightNumber);
  }
}

std::string LuaHelper::GetDropDownVal(NodeRef object, int index) {
  const engine::Dropdown* dropdown = DropdownOf(object.Get());
  // A missing dropdown and a negative index give an empty string, but an index past the end
  // throws. With three options, -1 returns "", 2 the last text, and 3 raises the error.
  if (dropdown == nullptr || index < 0) return "";
  const auto& options = dropdown->options();
  // Negative values are gone by now, so the cast to an unsigned type cannot wrap to a huge index.
  if (static_cast<std::size_t>(index) >= options.size()) {
    throw std::out_of_range("no option " + std::to_string(index) + " (the dropdown has " +
                            std::to_string(options.size()) + ")");
  }
  return options[static_cast<std::size_t>(index)].text;
}

int LuaHelper::GetDropDownValSelectIndex(Scenode* object) {
  const engine::Dropdown* dropdown = DropdownOf(&helpers::Required(object, "GetDropDownValSelectIndex"));
  // An object without a Dropdown reads as index 0, the same as the first option being selected; a
  // missing object throws.
  return dropdown != nullptr ? dropdown->value() : 0;
}

void LuaHelper::ResetDropDown(NodeRef object) {
  if (engine::Dropdown* dropdown = DropdownOf(object.Get())) dropdown->SetValue(0);
}

}  // namespace vg::scripting
