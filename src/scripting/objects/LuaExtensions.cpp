#include "scripting/objects/LuaExtensions.h"

#include "engine/object/Object.h"
#include "engine/ui/RectTransform.h"

namespace vg::scripting {

namespace {
engine::Scenode& Checked(engine::Scenode* node) {
  if (node == nullptr) throw engine::MissingReferenceError("The transform is not set to an object.");
  return *node;
}
}  // namespace

void LuaExtensions::SetAnchoredPosition(engine::Scenode* rectTransform, float x, float y) {
  engine::Scenode& node = Checked(rectTransform);
  // A UI element is placed by its anchors; only a plain node takes the numbers as its local position.
  if (auto* rect = node.GetComponent<engine::RectTransform>()) {
    rect->SetAnchoredPosition({x, y});
    return;
  }
  node.SetLocalPosition({x, y, node.localPosition().z});
}

void LuaExtensions::SetUniformScale(engine::Scenode* transform, float scale) {
  Checked(transform).SetLocalScale({scale, scale, scale});
}

float LuaExtensions::GetUniformScale(engine::Scenode* transform) { return Checked(transform).localScale().x; }

void LuaExtensions::SetScale(engine::Scenode* transform, float x, float y, float z) {
  Checked(transform).SetLocalScale({x, y, z});
}

std::tuple<float, float, float> LuaExtensions::GetScale(engine::Scenode* transform) {
  const engine::Vector3& s = Checked(transform).localScale();
  return {s.x, s.y, s.z};
}

}  // namespace vg::scripting
