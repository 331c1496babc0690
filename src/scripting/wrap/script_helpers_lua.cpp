// Script-facing string passing and script maths: PassStringUtils with its string table,
// MathUtility, PhysiceUtility, AnimationUtility (also a method of Animation), GlyphoraLabelExtend
// (also methods of Text) and VectorUtility.
#include "scripting/wrap/Wraps.h"

#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/app/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/renderers/LowSpriteAdvancedRenderer.h"
#include "worldrender/renderers/TextMeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaPhysicsValues.h"
#include "scripting/helpers/AnimationUtility.h"
#include "scripting/helpers/GlyphoraLabelExtend.h"
#include "scripting/helpers/MathUtility.h"
#include "scripting/helpers/PassStringUtils.h"
#include "scripting/helpers/PhysiceUtility.h"
#include "scripting/helpers/VectorUtility.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIRoot.h"
#include "widgets/SpriteAnimation.h"

namespace vg::scripting {

namespace {
using V = VectorUtility;
using G = GlyphoraLabelExtend;

// Adds the members to a class's static table (or, with `asMethods`, to its methods).
void AddMembers(std::type_index type, const std::vector<ClassDef::Member>& members, bool asMethods) {
  // The registry hands out definitions as const; the cast is needed because members are added here
  // after the class was registered.
  auto* def = const_cast<ClassDef*>(ClassRegistry::Instance().Find(type));
  // An unregistered type is passed over without an error. The class must therefore be bound before
  // this runs, or its new members are simply absent when a script looks for them.
  if (def == nullptr) return;
  // The same function can serve both lists, because a Lua colon call passes the object as first
  // argument: GlyphoraLabelExtend.SetFontSize(text, ...) and text:SetFontSize(...) reach one C++
  // function.
  std::vector<ClassDef::Member>& list = asMethods ? def->methods : def->statics;
  // Appends without looking for a name that is already there, so a second run would list the
  // members twice. The registry test in BindScriptHelperTypes prevents that.
  list.insert(list.end(), members.begin(), members.end());
}
// The screen point of the rect's world position (the rect or the node carrying it) as the world
// camera of the UI root's canvas sees it; false without the rect, the root, its canvas or camera.
bool RectScreenPoint(engine::Object* rectOrNode, engine::Vector3& point) {
  // The lookups are chained so that a missing link becomes a null pointer in the next one. With no
  // UI root, for instance, canvas and camera are both null, and the single test below covers each
  // case.
  engine::RectTransform* rect = VectorUtility::RectOf(rectOrNode);
  ui::UIRoot* root = ui::UIManager::root();
  engine::Canvas* canvas = root != nullptr ? root->Canvas() : nullptr;
  engine::Camera* camera = canvas != nullptr ? canvas->worldCamera() : nullptr;
  // Returns before point is written, so a caller must not read point after false. The node is
  // tested here because its position is read on the next line.
  if (rect == nullptr || rect->node() == nullptr || camera == nullptr) return false;
  point = camera->WorldToScreenPoint(rect->node()->position());
  return true;
}
// GetRTScreenPos(rect, x, y) -> x, y: the numbers passed come back unchanged without a point.
void GetRTScreenPos(V::Rect rect, float& x, float& y) {
  // The result goes to a local first, so x and y change only on success. GetRTScreenPos(rect, 5,
  // 7) gives 5, 7 when there is no camera, and 320, 200 when the point is (320, 200, z); the depth
  // z is dropped.
  engine::Vector3 point;
  if (!RectScreenPoint(rect.get(), point)) return;
  x = point.x;
  y = point.y;
}
// False has two meanings: the point is not in the top half, or there is no point at all. A script
// that must tell them apart needs another check.
bool IsRTInScreenTopHalf(V::Rect rect) {
  engine::Vector3 point;
  // The && keeps point.y from being read when no point was found. Screen y grows upwards, hence
  // the greater-than, and a point exactly on the middle line does not count as top. The halving
  // comes before the cast, so an integer height of 1081 gives a middle of 540.
  return RectScreenPoint(rect.get(), point) && point.y > static_cast<float>(engine::Screen::height() / 2);
}
// IsRTInScreenLeftHalf(rect, x) -> whether left, x (the number passed, unchanged).
std::tuple<bool, float> IsRTInScreenLeftHalf(V::Rect rect, float x) {
  engine::Vector3 point;
  // Mirrors the top-half test with less-than, as x grows to the right: with a width of 1920, x =
  // 959 is left and x = 960 is not. A missing point also gives false.
  const bool left = RectScreenPoint(rect.get(), point) && point.x < static_cast<float>(engine::Screen::width() / 2);
  return {left, x};
}
}  // namespace

// Has to run after engine::Text is registered, since AddMembers skips an unknown class and the
// label functions would then be missing from Text without any message.
void BindScriptHelperTypes() {
  // SetSprite is overloaded in C++, so its address alone is ambiguous; each static_cast names one
  // signature. All three share one script name and differ in the component they take, and the
  // SpriteRenderer form has no trailing bool.
  BindClass<PassStringUtils>("PassStringUtils")
      .Static<&PassStringUtils::AddString>("AddString")
      .Static<&PassStringUtils::RemoveString>("RemoveString")
      .Static<&PassStringUtils::GetString>("GetString")
      .Static<&PassStringUtils::ClearAllStrings>("ClearAllStrings")
      .Static<&PassStringUtils::SetText>("SetText")
      .Static<&PassStringUtils::SetGlyphora>("SetGlyphora")
      .Static<static_cast<void (*)(Required<worldrender::LowSpriteAdvancedRenderer>, int, bool)>(&PassStringUtils::SetSprite),
              static_cast<void (*)(Required<engine::Image>, int, bool)>(&PassStringUtils::SetSprite),
              static_cast<void (*)(Required<engine::SpriteRenderer>, int)>(&PassStringUtils::SetSprite)>("SetSprite")
      .Static<&PassStringUtils::ForcePlaySpriteAnimation>("ForcePlaySpriteAnimation")
      .Static<&PassStringUtils::SetSpriteRendererHexColor>("SetSpriteRendererHexColor")
      .Static<&PassStringUtils::SetInstancingLineHexColor>("SetInstancingLineHexColor")
      .Static<&PassStringUtils::SetGlyColor>("SetGlyColor")
      .Static<&PassStringUtils::Substring>("Substring");
  // These members are bound directly, so a changed parameter list in MathUtility changes what
  // scripts have to pass, with no wrapper here to absorb it.
  BindClass<MathUtility>("MathUtility")
      .Static<&MathUtility::IsLineIntersect>("IsLineIntersect")
      .Static<&MathUtility::IsRectOverlap>("IsRectOverlap")
      .Static<&MathUtility::IsLineIntersectRect>("IsLineIntersectRect")
      .Static<&MathUtility::IsPointHitLineSegmentXZ>("IsPointHitLineSegmentXZ")
      .Static<&MathUtility::GetProjectionPointOnSegment>("GetProjectionPointOnSegment");
  BindClass<PhysiceUtility>("PhysiceUtility").Static<&PhysiceUtility::RaycastWithHitInfo>("RaycastWithHitInfo");
  // Bound twice, here as a static that takes the animation as its first argument and below as a
  // method of Animation. Both run the same function, so a signature change reaches both script
  // forms.
  BindClass<AnimationUtility>("AnimationUtility").Static<&AnimationUtility::GetAnimationState>("GetAnimationState");
  ExtendClass<engine::Animation>().Method<&AnimationUtility::GetAnimationState>("GetAnimationState");

  // GlyphoraLabelExtend: a table of its own, and the same functions as methods of Text.
  const std::vector<ClassDef::Member> labels = {
      {"SetText", BindFunction<&G::SetText>()},
      {"Clear", BindFunction<&G::Clear>()},
      {"SetFontSize", BindFunction<&G::SetFontSize>()},
      {"SetFontSizeMin", BindFunction<&G::SetFontSizeMin>()},
      {"SetFontSizeMax", BindFunction<&G::SetFontSizeMax>()},
      {"SetUnderlayEffect", BindFunction<&G::SetUnderlayEffect>()},
      {"SetUnderlayColor", BindFunction<&G::SetUnderlayColor>()},
      {"SetUnderlayColorByColorString", BindFunction<&G::SetUnderlayColorByColorString>()},
      {"SetUnderlayThickness", BindFunction<&G::SetUnderlayThickness>()},
      {"SetOutlineEffect", BindFunction<&G::SetOutlineEffect>()},
      {"SetOutlineEffectByColorString", BindFunction<&G::SetOutlineEffectByColorString>()},
      {"SetFaceDilate", BindFunction<&G::SetFaceDilate>()},
      {"SetHorizontalColorGradient", BindFunction<&G::SetHorizontalColorGradient>()},
  };
  // G's own entry in the registry marks the whole block as done, including the part that extends
  // Text. The test must come before BindClass, which creates that entry.
  if (ClassRegistry::Instance().Find(typeid(G)) == nullptr) {  // once, as every registration
    // Creates the empty class first, because AddMembers finds its target through the registry; in
    // the other order the static table would stay empty.
    BindClass<G>("GlyphoraLabelExtend");
    AddMembers(typeid(G), labels, false);
    // Text receives the same list as methods, so a function added to labels appears in both places
    // and must take the label as its first parameter.
    AddMembers(typeid(engine::Text), labels, true);
  }

  // Several script names lead to one C++ function: SetTLocalPositionY and SetGLocalPosY both run
  // V::SetTLocalPositionY. Changing such a function therefore affects more names than its own. The
  // GetRTScreenPos and IsRTInScreen members come from the helpers above, not from V, because they
  // need the UI root's camera.
  BindClass<V>("VectorUtility")
      .Static<&V::SetTLocalPosition>("SetTLocalPosition")
      .Static<&V::SetTLocalPosition>("SetGLocalPosition")
      .Static<&V::SetTPosition>("SetTPosition")
      .Static<&V::SetTPosition>("SetGPosition")
      .Static<&V::SetTPositionXZ>("SetTPositionXZ")
      .Static<&V::SetTLocalPositionX>("SetTLocalPositionX")
      .Static<&V::SetTLocalPositionY>("SetTLocalPositionY")
      .Static<&V::SetTLocalPositionZ>("SetTLocalPositionZ")
      .Static<&V::SetTLocalPositionXZ>("SetTLocalPositionXZ")
      .Static<&V::SetTLocalPositionXZ>("SetGLocalPosXZ")
      .Static<&V::SetTLocalPositionY>("SetGLocalPosY")
      .Static<&V::SetGLocalPosXY>("SetGLocalPosXY")
      .Static<&V::ResetGLocalPos>("ResetGLocalPos")
      .Static<&V::SetTLocalPositionAndRotation>("SetTLocalPositionAndRotation")
      .Static<&V::SetTEulerZ>("SetTEulerZ")
      .Static<&V::SetTLocalEuler>("SetTLocalEuler")
      .Static<&V::SetTLocalEuler>("SetGLocalEuler")
      .Static<&V::SetTLocalEulerZ>("SetTLocalEulerZ")
      .Static<&V::SetGLocalEulerY>("SetGLocalEulerY")
      .Static<&V::SetTRotation>("SetTRotation")
      .Static<&V::SetTLocalEuler>("SetTLocalRotation")
      .Static<&V::SetTLocalEuler>("SetGLocalRotation")
      .Static<&V::SetTLocalRotationWithUp>("SetTLocalRotationWithUp")
      .Static<&V::SetTLocalRotationWithUp>("SetGLocalRotationWithUp")
      .Static<&V::SetTLocalScale>("SetTLocalScale")
      .Static<&V::SetTLocalScaleRate>("SetTLocalScaleRate")
      .Static<&V::SetTLocalScaleRate>("SetGLocalSizeRate")
      .Static<&V::SetTLookAt>("SetTLookAt")
      .Static<&V::SetTLookAtXZ>("SetTLookAtXZ")
      .Static<&V::MoveLocalY, &V::MoveLocalYOfComponent>("MoveLocalY")
      .Static<&V::SetTFarawayPos>("SetTFarawayPos")
      .Static<&V::SetTLocalFarawayPos>("SetTLocalFarawayPos")
      .Static<&V::SetGFarawayPos>("SetGFarawayPos")
      .Static<&V::GetTLocalPosition>("GetTLocalPosition")
      .Static<&V::GetTLocalPosition>("GetGLocalPosition")
      .Static<&V::GetTLocalPosXZ>("GetTLocalPosXZ")
      .Static<&V::GetTLocalPosXZ>("GetGLocalPosXZ")
      .Static<&V::GetTPosition>("GetTPosition")
      .Static<&V::GetTLocalEuler>("GetTLocalEuler")
      .Static<&V::GetTLocalScale>("GetTLocalScale")
      .Static<&V::PositionToTLocal>("PositionToTLocal")
      .Static<&V::TransPosToTLocal>("TransPosToTLocal")
      .Static<&V::PositionToWorld>("PositionToWorld")
      .Static<&V::SetRTPosition>("SetRTPosition")
      .Static<&V::SetRTPositionX>("SetRTPositionX")
      .Static<&V::SetRTPositionY>("SetRTPositionY")
      .Static<&V::GetRTPosition>("GetRTPosition")
      .Static<&V::GetRTPositionX>("GetRTPositionX")
      .Static<&V::GetRTPositionY>("GetRTPositionY")
      .Static<&GetRTScreenPos>("GetRTScreenPos")
      .Static<&IsRTInScreenTopHalf>("IsRTInScreenTopHalf")
      .Static<&IsRTInScreenLeftHalf>("IsRTInScreenLeftHalf")
      .Static<&V::SynchronizedRTPosition>("SynchronizedRTPosition")
      .Static<&V::SetRTSizeDelta>("SetRTSizeDelta")
      .Static<&V::SetRTSizeDeltaX>("SetRTSizeDeltaX")
      .Static<&V::SetRTSizeDeltaY>("SetRTSizeDeltaY")
      .Static<&V::GetRTSizeDelta>("GetRTSizeDelta")
      .Static<&V::GetRTSizeDeltaX>("GetRTSizeDeltaX")
      .Static<&V::GetRTSizeDeltaY>("GetRTSizeDeltaY")
      .Static<&V::SetRTPivot>("SetRTPivot")
      .Static<&V::SetRTPivotX>("SetRTPivotX")
      .Static<&V::SetRTPivotY>("SetRTPivotY")
      .Static<&V::SetRTOffsetMinX>("SetRTOffsetMinX")
      .Static<&V::SetRTOffsetMinY>("SetRTOffsetMinY")
      .Static<&V::SetRTOffsetMaxX>("SetRTOffsetMaxX")
      .Static<&V::SetRTOffsetMaxY>("SetRTOffsetMaxY")
      .Static<&V::SetBoxColliderSize>("SetBoxColliderSize")
      .Static<&V::SetRawImageRect>("SetRawImageRect")
      .Static<&V::GetVector3XZNormalized>("GetVector3XZNormalized")
      .Static<&V::GetSpriteAnimationAngle>("GetSpriteAnimationAngle")
      .Static<&V::GetXY2ZeroDistance>("GetXY2ZeroDistance")
      .Static<&V::SaveLayoutLuaFile>("SaveLayoutLuaFile");
}

}  // namespace vg::scripting
