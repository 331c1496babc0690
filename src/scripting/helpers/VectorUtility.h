#pragma once
// Getters and setters of positions, rotations, scales and UI rectangles in plain numbers, so that
// no vector crosses the script boundary. A scene node is object and transform at once, so the
// T (transform) and G (object) forms take the same node. Guarded forms do nothing when the node
// is missing (nil or destroyed); their getters then return the numbers passed in unchanged.
// A rect argument is a RectTransform or the node that carries one.

#include "engine/object/Object.h"
#include "scripting/binding/LuaStack.h"

namespace vg::engine {
class BoxCollider;
class Component;
class RawImage;
class RectTransform;
class Scenode;
}  // namespace vg::engine

namespace vg::scripting {

class VectorUtility {
 public:
  using Node = Guarded<engine::Scenode>;
  using Rect = Guarded<engine::Object>;

  static void SetTLocalPosition(Node t, float x, float y, float z);
  static void SetTPosition(Node t, float x, float y, float z);
  static void SetTPositionXZ(Node t, float x, float z);
  static void SetTLocalPositionX(Node t, float x);
  static void SetTLocalPositionY(Node t, float y);
  static void SetTLocalPositionZ(Node t, float z);
  static void SetTLocalPositionXZ(Node t, float x, float z);
  static void SetGLocalPosXY(Node t, float x, float y);
  static void ResetGLocalPos(Node t);
  static void SetTLocalPositionAndRotation(Node t, float x, float y, float z, float rx, float ry, float rz);
  static void SetTEulerZ(Node t, float z);
  static void SetTLocalEuler(Node t, float x, float y, float z);
  static void SetTLocalEulerZ(Node t, float z);
  static void SetGLocalEulerY(Node t, float y);
  static void SetTRotation(Node t, float x, float y, float z);
  static void SetTLocalRotationWithUp(Node t, float y);
  static void SetTLocalScale(Node t, float x, float y, float z);
  static void SetTLocalScaleRate(Node t, float rate);
  static void SetTLookAt(Node t, float x, float y, float z);
  static void SetTLookAtXZ(Node t, float x, float z);
  static void MoveLocalY(Required<engine::Scenode> t, float offsetY);
  static void MoveLocalYOfComponent(Required<engine::Component> c, float offsetY);
  static void SetTFarawayPos(Required<engine::Scenode> t);
  static void SetTLocalFarawayPos(Required<engine::Scenode> t);
  static void SetGFarawayPos(Node t);

  static void GetTLocalPosition(Node t, float& x, float& y, float& z);
  static void GetTLocalPosXZ(Node t, float& x, float& z);
  static void GetTPosition(Node t, float& x, float& y, float& z);
  static void GetTLocalEuler(Node t, float& x, float& y, float& z);
  static void GetTLocalScale(Node t, float& x, float& y, float& z);
  static void PositionToTLocal(Node t, float& x, float& y, float& z);
  static void TransPosToTLocal(Node t, Node other, float& x, float& y, float& z);
  static void PositionToWorld(Node t, float& x, float& y, float& z);

  static void SetRTPosition(Rect rect, float x, float y);
  static void SetRTPositionX(Rect rect, float x);
  static void SetRTPositionY(Rect rect, float y);
  static void GetRTPosition(Rect rect, float& x, float& y);
  static void GetRTPositionX(Rect rect, float& x);
  static void GetRTPositionY(Rect rect, float& y);
  static void SynchronizedRTPosition(Required<engine::Object> source, Required<engine::Object> target);
  static void SetRTSizeDelta(Rect rect, float x, float y);
  static void SetRTSizeDeltaX(Rect rect, float x);
  static void SetRTSizeDeltaY(Rect rect, float y);
  static void GetRTSizeDelta(Rect rect, float& x, float& y);
  static void GetRTSizeDeltaX(Rect rect, float& x);
  static void GetRTSizeDeltaY(Rect rect, float& y);
  static void SetRTPivot(Rect rect, float x, float y);
  static void SetRTPivotX(Rect rect, float x);
  static void SetRTPivotY(Rect rect, float y);
  static void SetRTOffsetMinX(Rect rect, float value);
  static void SetRTOffsetMinY(Rect rect, float value);
  static void SetRTOffsetMaxX(Rect rect, float value);
  static void SetRTOffsetMaxY(Rect rect, float value);

  static void SetBoxColliderSize(Guarded<engine::BoxCollider> box, float x, float y, float z);
  static void SetRawImageRect(Required<engine::RawImage> image, float x, float y, float width, float height);
  // The unit direction from (ex, ez) to (sx, sz), or (0, 0) for points no more than 0.00001 apart.
  static void GetVector3XZNormalized(float sx, float sz, float ex, float ez, float& nx, float& nz);
  // The signed angle in degrees between (toX - fromX, toY - fromY) and the diagonal (-1, -1).
  static float GetSpriteAnimationAngle(float fromX, float fromY, float toX, float toY);
  static float GetXY2ZeroDistance(float x, float y);
  static void SaveLayoutLuaFile(const std::string& name, const std::string& text);

  // The RectTransform of a rect argument: itself, or the one on the node; null otherwise.
  static engine::RectTransform* RectOf(engine::Object* object);
};

}  // namespace vg::scripting
