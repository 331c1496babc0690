/*
 * Moves numbers between scripts and scene nodes, building vectors and quaternions only on this
 * side. Setters for a single coordinate read the current value, replace one part and write the
 * whole back, through ChangeLocalPosition, ChangeLocalEuler or a lambda given to OnRect. Getters
 * write into reference parameters and leave them untouched when the target is missing. Rect
 * methods first resolve their argument with RectOf, so a node and its RectTransform are
 * interchangeable. Nothing is kept between calls; all state lives in the scene objects.
 */
#include "scripting/helpers/VectorUtility.h"

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace vg::scripting {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
// Used on all three axes by the setters that park a node far away, in world or local space
// depending on the setter.
constexpr float kFaraway = -9999.0f;
constexpr float kRadToDeg = 57.29578f;

// Reads the local position, lets `change` edit the copy and stores it once, so coordinates that
// `change` leaves alone keep their values. The caller must have checked the node, since a
// reference cannot be missing.
template <class Change>
void ChangeLocalPosition(engine::Scenode& node, Change change) {
  Vector3 p = node.localPosition();
  change(p);
  node.SetLocalPosition(p);
}
// The same read, edit and store for local Euler angles; the two untouched angles are written back
// as they were read.
template <class Change>
void ChangeLocalEuler(engine::Scenode& node, Change change) {
  Vector3 e = node.localEulerAngles();
  change(e);
  node.SetLocalEulerAngles(e);
}
void Write(const Vector3& v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}
// Runs `change` on the rect's RectTransform when there is one.
template <class Change>
void OnRect(engine::Object* object, Change change) {
  // An object that resolves to no rect skips `change`, so setters do nothing and getters keep the
  // caller's numbers.
  if (engine::RectTransform* rect = VectorUtility::RectOf(object)) change(*rect);
}
}  // namespace

// Tries the object as a RectTransform first and as a node second. A null object fails both casts
// and gives null, which is why OnRect needs no check of its own.
engine::RectTransform* VectorUtility::RectOf(engine::Object* object) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(object)) return rect;
  if (auto* node = dynamic_cast<engine::Scenode*>(object)) return node->GetComponent<engine::RectTransform>();
  return nullptr;
}

void VectorUtility::SetTLocalPosition(Node t, float x, float y, float z) {
  if (t) t->SetLocalPosition({x, y, z});
}
void VectorUtility::SetTPosition(Node t, float x, float y, float z) {
  if (t) t->SetPosition({x, y, z});
}
void VectorUtility::SetTPositionXZ(Node t, float x, float z) {
  // Keeps the current world height, unlike SetTLocalPositionXZ, which keeps the local one.
  if (t) t->SetPosition({x, t->position().y, z});
}
void VectorUtility::SetTLocalPositionX(Node t, float x) {
  if (t) ChangeLocalPosition(*t.get(), [x](Vector3& p) { p.x = x; });
}
void VectorUtility::SetTLocalPositionY(Node t, float y) {
  if (t) ChangeLocalPosition(*t.get(), [y](Vector3& p) { p.y = y; });
}
void VectorUtility::SetTLocalPositionZ(Node t, float z) {
  if (t) ChangeLocalPosition(*t.get(), [z](Vector3& p) { p.z = z; });
}
void VectorUtility::SetTLocalPositionXZ(Node t, float x, float z) {
  if (t) ChangeLocalPosition(*t.get(), [x, z](Vector3& p) { p.x = x, p.z = z; });
}
void VectorUtility::SetGLocalPosXY(Node t, float x, float y) {
  if (t) ChangeLocalPosition(*t.get(), [x, y](Vector3& p) { p.x = x, p.y = y; });
}
void VectorUtility::ResetGLocalPos(Node t) { SetTLocalPosition(t, 0, 0, 0); }
void VectorUtility::SetTLocalPositionAndRotation(Node t, float x, float y, float z, float rx, float ry, float rz) {
  // Position is in the parent's space, and the three angles are turned into one quaternion first.
  if (t) t->SetLocalPositionAndRotation({x, y, z}, Quaternion::Euler(rx, ry, rz));
}
// Works on world angles, so it cannot share ChangeLocalEuler; SetTLocalEulerZ is the local
// counterpart.
void VectorUtility::SetTEulerZ(Node t, float z) {
  if (!t) return;
  Vector3 e = t->eulerAngles();
  e.z = z;
  t->SetEulerAngles(e);
}
void VectorUtility::SetTLocalEuler(Node t, float x, float y, float z) {
  if (t) t->SetLocalEulerAngles({x, y, z});
}
void VectorUtility::SetTLocalEulerZ(Node t, float z) {
  if (t) ChangeLocalEuler(*t.get(), [z](Vector3& e) { e.z = z; });
}
void VectorUtility::SetGLocalEulerY(Node t, float y) {
  if (t) ChangeLocalEuler(*t.get(), [y](Vector3& e) { e.y = y; });
}
void VectorUtility::SetTRotation(Node t, float x, float y, float z) {
  if (t) t->SetRotation(Quaternion::Euler(x, y, z));
}
// `y` is an angle about the local up axis, not a coordinate. The whole local rotation is replaced,
// so any earlier tilt about x or z is lost.
void VectorUtility::SetTLocalRotationWithUp(Node t, float y) {
  if (t) t->SetLocalRotation(Quaternion::AngleAxis(y, Vector3(0, 1, 0)));
}
void VectorUtility::SetTLocalScale(Node t, float x, float y, float z) {
  if (t) t->SetLocalScale({x, y, z});
}
// One factor for all three axes; it replaces the scale and does not multiply the current one.
void VectorUtility::SetTLocalScaleRate(Node t, float rate) { SetTLocalScale(t, rate, rate, rate); }
void VectorUtility::SetTLookAt(Node t, float x, float y, float z) {
  if (t) t->LookAt(Vector3(x, y, z));
}
// Aims at a point at the node's own height, so the line of sight stays level whatever the target's
// height.
void VectorUtility::SetTLookAtXZ(Node t, float x, float z) {
  if (t) t->LookAt(Vector3(x, t->position().y, z));
}
// Adds to the current height, so repeated calls accumulate: from y 1, two calls with 2 end at 5.
void VectorUtility::MoveLocalY(Required<engine::Scenode> t, float offsetY) {
  ChangeLocalPosition(*t, [offsetY](Vector3& p) { p.y += offsetY; });
}
void VectorUtility::MoveLocalYOfComponent(Required<engine::Component> c, float offsetY) {
  // Moves the node that carries the component, by the same path as a direct call.
  MoveLocalY(Required<engine::Scenode>(c->node()), offsetY);
}
// Places the node in world space, so its parent's position does not matter; the next method sets
// the local position, where a moved parent shifts the final place.
void VectorUtility::SetTFarawayPos(Required<engine::Scenode> t) { t->SetPosition({kFaraway, kFaraway, kFaraway}); }
void VectorUtility::SetTLocalFarawayPos(Required<engine::Scenode> t) {
  t->SetLocalPosition({kFaraway, kFaraway, kFaraway});
}
// Sets the local position, not the world one, and skips a missing node.
void VectorUtility::SetGFarawayPos(Node t) { SetTLocalPosition(t, kFaraway, kFaraway, kFaraway); }

void VectorUtility::GetTLocalPosition(Node t, float& x, float& y, float& z) {
  if (t) Write(t->localPosition(), x, y, z);
}
void VectorUtility::GetTLocalPosXZ(Node t, float& x, float& z) {
  if (!t) return;
  x = t->localPosition().x;
  z = t->localPosition().z;
}
void VectorUtility::GetTPosition(Node t, float& x, float& y, float& z) {
  if (t) Write(t->position(), x, y, z);
}
void VectorUtility::GetTLocalEuler(Node t, float& x, float& y, float& z) {
  if (t) Write(t->localEulerAngles(), x, y, z);
}
void VectorUtility::GetTLocalScale(Node t, float& x, float& y, float& z) {
  if (t) Write(t->localScale(), x, y, z);
}
// The three numbers are input and output at once: a world point goes in and the same point in the
// node's local space comes out. The vector is built from them before Write overwrites them.
void VectorUtility::PositionToTLocal(Node t, float& x, float& y, float& z) {
  if (t) Write(t->InverseTransformPoint({x, y, z}), x, y, z);
}
// Here the numbers are output only; the point converted is the world position of `other`. Both
// nodes must be present, or the outputs stay as passed.
void VectorUtility::TransPosToTLocal(Node t, Node other, float& x, float& y, float& z) {
  if (t && other) Write(t->InverseTransformPoint(other->position()), x, y, z);
}
// The reverse of PositionToTLocal, again in place: a local point goes in, its world position comes
// out.
void VectorUtility::PositionToWorld(Node t, float& x, float& y, float& z) {
  if (t) Write(t->TransformPoint({x, y, z}), x, y, z);
}

// Capturing by reference is sound because OnRect runs the lambda before it returns; the getters
// rely on this to reach the caller's variables.
void VectorUtility::SetRTPosition(Rect rect, float x, float y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetAnchoredPosition({x, y}); });
}
// The anchored position is set as a pair, so the other coordinate is read back and passed along
// unchanged. The size, pivot and offset setters for one axis follow the same pattern.
void VectorUtility::SetRTPositionX(Rect rect, float x) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetAnchoredPosition({x, r.anchoredPosition().y}); });
}
void VectorUtility::SetRTPositionY(Rect rect, float y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetAnchoredPosition({r.anchoredPosition().x, y}); });
}
void VectorUtility::GetRTPosition(Rect rect, float& x, float& y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { x = r.anchoredPosition().x, y = r.anchoredPosition().y; });
}
void VectorUtility::GetRTPositionX(Rect rect, float& x) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { x = r.anchoredPosition().x; });
}
void VectorUtility::GetRTPositionY(Rect rect, float& y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { y = r.anchoredPosition().y; });
}
// Copies the world position of the node, not the anchored position, so rects with different
// parents or anchors still end up in the same place.
void VectorUtility::SynchronizedRTPosition(Required<engine::Object> source, Required<engine::Object> target) {
  engine::RectTransform* from = RectOf(source.get());
  engine::RectTransform* to = RectOf(target.get());
  // Unlike the other rect methods, an object without a RectTransform is an error here and not a
  // silent no-op.
  if (from == nullptr || to == nullptr) throw LuaError("SynchronizedRTPosition takes two rects");
  to->node()->SetPosition(from->node()->position());
}
void VectorUtility::SetRTSizeDelta(Rect rect, float x, float y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetSizeDelta({x, y}); });
}
void VectorUtility::SetRTSizeDeltaX(Rect rect, float x) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetSizeDelta({x, r.sizeDelta().y}); });
}
void VectorUtility::SetRTSizeDeltaY(Rect rect, float y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetSizeDelta({r.sizeDelta().x, y}); });
}
void VectorUtility::GetRTSizeDelta(Rect rect, float& x, float& y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { x = r.sizeDelta().x, y = r.sizeDelta().y; });
}
void VectorUtility::GetRTSizeDeltaX(Rect rect, float& x) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { x = r.sizeDelta().x; });
}
void VectorUtility::GetRTSizeDeltaY(Rect rect, float& y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { y = r.sizeDelta().y; });
}
void VectorUtility::SetRTPivot(Rect rect, float x, float y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetPivot({x, y}); });
}
void VectorUtility::SetRTPivotX(Rect rect, float x) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetPivot({x, r.pivot().y}); });
}
void VectorUtility::SetRTPivotY(Rect rect, float y) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetPivot({r.pivot().x, y}); });
}
// Changes only the x part of the minimum offset; the maximum offset has setters of its own below.
void VectorUtility::SetRTOffsetMinX(Rect rect, float value) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetOffsetMin({value, r.offsetMin().y}); });
}
void VectorUtility::SetRTOffsetMinY(Rect rect, float value) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetOffsetMin({r.offsetMin().x, value}); });
}
void VectorUtility::SetRTOffsetMaxX(Rect rect, float value) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetOffsetMax({value, r.offsetMax().y}); });
}
void VectorUtility::SetRTOffsetMaxY(Rect rect, float value) {
  OnRect(rect.get(), [&](engine::RectTransform& r) { r.SetOffsetMax({r.offsetMax().x, value}); });
}

void VectorUtility::SetBoxColliderSize(Guarded<engine::BoxCollider> box, float x, float y, float z) {
  if (box) box->SetSize({x, y, z});
}
void VectorUtility::SetRawImageRect(Required<engine::RawImage> image, float x, float y, float width, float height) {
  // The numbers select the part of the texture shown, in UV space, and not the image's place on
  // screen.
  image->SetUVRect({x, y, width, height});
}
// The direction points from the second point towards the first: (3, 4) and (0, 0) give length 5
// and (0.6, 0.8).
void VectorUtility::GetVector3XZNormalized(float sx, float sz, float ex, float ez, float& nx, float& nz) {
  const float dx = sx - ex, dz = sz - ez;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Nearly equal points have no usable direction, and dividing by their distance could give
  // infinite or NaN results.
  if (length <= 0.00001f) {
    nx = nz = 0;
    return;
  }
  nx = dx / length;
  nz = dz / length;
}
// The cosine is the dot product with (-1, -1) divided by both lengths; the diagonal's own length,
// the root of 2, is folded into `length`. A step of (1, 0) gives cosine -0.707 and angle 135, a
// step of (0, 1) gives -135.
float VectorUtility::GetSpriteAnimationAngle(float fromX, float fromY, float toX, float toY) {
  const float dx = toX - fromX, dy = toY - fromY;
  const float length = std::sqrt(2 * (dx * dx + dy * dy));
  // The sign tells the side of the diagonal; a step exactly along it counts as positive, so (1, 1)
  // gives 180 and not -180.
  const float sign = dx - dy >= 0 ? 1.0f : -1.0f;
  // Equal points return a zero angle before the division.
  if (length < 1e-15f) return sign * 0.0f;
  // Rounding can push the quotient slightly past 1 or -1, where std::acos would return NaN.
  const float cosine = std::clamp((-dy - dx) / length, -1.0f, 1.0f);
  return sign * std::acos(cosine) * kRadToDeg;
}
float VectorUtility::GetXY2ZeroDistance(float x, float y) { return std::sqrt(x * x + y * y); }
void VectorUtility::SaveLayoutLuaFile(const std::string&, const std::string&) {}

}  // namespace vg::scripting
