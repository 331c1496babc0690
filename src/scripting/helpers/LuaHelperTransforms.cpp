// LuaHelper's transforms family: positions, rotations and scales from plain numbers.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/helpers/LuaHelperSupport.h"

namespace vg::scripting {

using engine::Quaternion;
using engine::Scenode;
using engine::Vector3;

namespace {

// Also used as the zero angles of the rotation tween in ResetLocalPosition, not only as a
// position.
const Vector3 kZero(0, 0, 0);
const Vector3 kOne(1, 1, 1);

// The active flag only when it differs, so an active node is not switched off and on again.
void SetActiveWhenDifferent(Scenode& node, bool active) {
  if (node.activeSelf() != active) node.SetActive(active);
}

float WrapDegrees(float angle) {
  // fmod keeps the sign of its input, hence the step that adds a turn: -90 stays -90 and becomes
  // 270, while 725 becomes 5.
  float wrapped = std::fmod(angle, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // A tiny negative remainder such as -0.000001 plus 360 rounds to exactly 360 in a float. Mapping
  // that to 0 keeps the result at 0 or more and below 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

void LuaHelper::SetPosition(Scenode* object, float x, float y, float z) {
  helpers::Required(object, "SetPosition").SetPosition(Vector3(x, y, z));
}

void LuaHelper::SetPositionByOffset(NodeRef transform, float x, float y, float z) {
  // The offset is added in world axes; the node's own rotation does not turn it.
  if (Scenode* node = transform.Get()) node->SetPosition(node->position() + Vector3(x, y, z));
}

void LuaHelper::ResetPosition(Scenode* object) { helpers::Required(object, "ResetPosition").SetPosition(kZero); }

void LuaHelper::SetLocalPosition(Scenode* object, float x, float y, float z) {
  helpers::Required(object, "SetLocalPosition").SetLocalPosition(Vector3(x, y, z));
}

void LuaHelper::ResetLocalPosition(Scenode* object) {
  helpers::Required(object, "ResetLocalPosition").SetLocalPosition(kZero);
}

void LuaHelper::ResetLocalPosition(Scenode* object, float time) {
  Scenode& node = helpers::Required(object, "ResetLocalPosition");
  // Given a time, the reset covers more than the position: rotation and scale are tweened back as
  // well, all three over the same duration.
  engine::Tweens::LocalMove(&node, kZero, time);
  engine::Tweens::LocalRotateShortest(&node, kZero, time);
  engine::Tweens::Scale(&node, kOne, time);
}

void LuaHelper::SetRotation(Scenode* object, float x, float y, float z, float w) {
  // The four numbers are used as a quaternion just as given, with no normalising here; the
  // three-number overload takes Euler angles instead.
  helpers::Required(object, "SetRotation").SetRotation(Quaternion(x, y, z, w));
}

void LuaHelper::SetRotation(Scenode* object, float x, float y, float z) {
  helpers::Required(object, "SetRotation").SetRotation(Quaternion::Euler(x, y, z));
}

void LuaHelper::ResetRotation(NodeRef object) {
  if (Scenode* node = object.Get()) node->SetRotation(Quaternion::Euler(0, 0, 0));
}

void LuaHelper::SetLocalRotation(Scenode* object, float x, float y, float z, float w) {
  helpers::Required(object, "SetLocalRotation").SetLocalRotation(Quaternion(x, y, z, w));
}

void LuaHelper::SetLocalRotation(Scenode* object, float x, float y, float z) {
  helpers::Required(object, "SetLocalRotation").SetLocalRotation(Quaternion::Euler(x, y, z));
}

// The tolerant counterpart of SetLocalRotation with Euler angles: a missing object is ignored and
// does not throw.
void LuaHelper::SetGLocalRotation(NodeRef object, float x, float y, float z) {
  if (Scenode* node = object.Get()) node->SetLocalRotation(Quaternion::Euler(x, y, z));
}

void LuaHelper::ResetLocalRotation(Scenode* object) {
  helpers::Required(object, "ResetLocalRotation").SetLocalRotation(Quaternion::Euler(0, 0, 0));
}

void LuaHelper::SetLocalScale(Scenode* object, float x, float y, float z) {
  helpers::Required(object, "SetLocalScale").SetLocalScale(Vector3(x, y, z));
}

void LuaHelper::ResetLocalScale(Scenode* object) { helpers::Required(object, "ResetLocalScale").SetLocalScale(kOne); }

void LuaHelper::ResetTranform(Scenode* object, bool isActive) {
  Scenode& node = helpers::Required(object, "ResetTranform");
  // Position and rotation are reset in world space, but the scale below is the local one.
  // ResetLocalTransform resets everything relative to the parent.
  node.SetPositionAndRotation(kZero, Quaternion::identity);
  node.SetLocalScale(kOne);
  // Last on purpose of order: a node that is switched on here already has its reset pose.
  SetActiveWhenDifferent(node, isActive);
}

void LuaHelper::ResetLocalTransform(Scenode* object, bool isActive) {
  Scenode& node = helpers::Required(object, "ResetLocalTransform");
  node.SetLocalPositionAndRotation(kZero, Quaternion::identity);
  node.SetLocalScale(kOne);
  SetActiveWhenDifferent(node, isActive);
}

void LuaHelper::LookAt(Scenode* object, float x, float y, float z) {
  helpers::Required(object, "LookAt").LookAt(Vector3(x, y, z));
}

void LuaHelper::LookAtXZPosition(NodeRef object, float x, float z) {
  // The target takes the node's own height, so the node turns towards the point without tilting up
  // or down.
  if (Scenode* node = object.Get()) node->LookAt(Vector3(x, node->position().y, z));
}

void LuaHelper::SetGLookAtPos(NodeRef object, const Vector3& target) {
  if (Scenode* node = object.Get()) node->LookAt(target);
}

void LuaHelper::SetGForwardByTransform(NodeRef object, NodeRef transform) {
  Scenode* node = object.Get();
  Scenode* source = transform.Get();
  if (node == nullptr || source == nullptr) return;
  // Built from the forward direction alone, so any roll of the source about that axis is not
  // carried over.
  node->SetRotation(Quaternion::LookRotation(source->forward()));
}

void LuaHelper::SetGFaceToCamera(Scenode* object) {
  engine::Camera* camera = engine::Camera::main();
  // Tested before the object, so without a main camera the call ends quietly even when the object
  // is missing.
  if (camera == nullptr) return;
  // Copies the camera's rotation and does not aim at its position, so objects treated this way end
  // up parallel to each other wherever they stand.
  helpers::Required(object, "SetGFaceToCamera").SetRotation(camera->node()->rotation());
}

void LuaHelper::FlipX(Scenode* object) {
  Scenode& node = helpers::Required(object, "FlipX");
  const Vector3 scale = node.localScale();
  // Negating x and z together equals a half turn about the y axis, and with two signs changed the
  // mesh is not turned inside out. A scale of (2, 1, 2) becomes (-2, 1, -2), and a second call
  // restores it.
  node.SetLocalScale(Vector3(-scale.x, scale.y, -scale.z));
}

float LuaHelper::GetDistance(Scenode* a, Scenode* b) {
  return Vector3::Distance(helpers::Required(a, "GetDistance").position(),
                           helpers::Required(b, "GetDistance").position());
}

float LuaHelper::VectorToAngles(float x, float y, float z) {
  const Vector3 euler = Quaternion::LookRotation(Vector3(x, y, z), Vector3(0, 1, 0)).eulerAngles();
  // Only the heading about y is kept, so the slope of the vector does not show in the result.
  return WrapDegrees(euler.y);
}

Vector3 LuaHelper::AnglesToVector(float angle) {
  // Degrees to radians, with 0 pointing along +z and 90 along +x: 90 gives about (1, 0, 0). The
  // result is flat and of unit length.
  const float radians = angle / 180.0f * 3.1415927f;
  return Vector3(std::sin(radians), 0, std::cos(radians));
}

std::vector<Vector3> LuaHelper::LocalToWorldPosition(Scenode* object, const std::vector<Vector3>& points) {
  const Scenode& node = helpers::Required(object, "LocalToWorldPosition");
  std::vector<Vector3> world;
  world.reserve(points.size());
  // One result per point in the same order, so scripts can match the two lists by index.
  for (const Vector3& point : points) world.push_back(node.TransformPoint(point));
  return world;
}

void LuaHelper::WorldToScreenPoint(Scenode* object, float x, float y, float z, float deviation) {
  Scenode& node = helpers::Required(object, "WorldToScreenPoint");
  engine::Camera* camera = engine::Camera::main();
  // Unlike SetGFaceToCamera, a missing main camera is an error here.
  if (camera == nullptr) throw engine::MissingReferenceError("LuaHelper.WorldToScreenPoint needs a main camera");
  const Vector3 screen = camera->WorldToScreenPoint(Vector3(x, y, z));
  // Nothing is returned: the screen point becomes the object's local position, raised by the
  // deviation in y, with the camera's z passed along.
  node.SetLocalPosition(Vector3(screen.x, screen.y + deviation, screen.z));
}

Vector3 LuaHelper::ClickPosition() {
  // No touch gives the zero vector, which a caller cannot tell from a touch at the screen's
  // origin. Only the first touch is ever read.
  if (engine::Input::touchCount() <= 0) return kZero;
  const engine::Vector2 at = engine::Input::GetTouch(0).position;
  return Vector3(at.x, at.y, 0);
}

Vector3 LuaHelper::GetMeshRenderBound(Scenode* transform, std::string_view name) {
  const Scenode* found = helpers::FindDepthFirst(helpers::Required(transform, "GetMeshRenderBound"), name);
  const engine::MeshRenderer* renderer = found != nullptr ? found->GetComponent<engine::MeshRenderer>() : nullptr;
  // The full extent of the bounds, not their centre. A child that is not found and one without a
  // MeshRenderer both give zero.
  return renderer != nullptr ? renderer->bounds().size() : kZero;
}

}  // namespace vg::scripting
