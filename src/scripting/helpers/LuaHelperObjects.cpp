// LuaHelper's objects family: creating, cloning, finding and arranging nodes.
#include <memory>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/helpers/LuaHelperSupport.h"
#include "scripting/objects/LuaBehaviour.h"

namespace vg::scripting {

using engine::Component;
using engine::Object;
using engine::Scenode;
using engine::Vector3;

namespace {

bool IsOfType(const Component& component, const ComponentType& type) { return type.Matches(component); }

// Skips components that are destroyed but still listed on the node. The node's active state plays
// no part, unlike in CollectInChildren.
Component* OwnComponent(const Scenode& node, const ComponentType& type) {
  for (Component* component : node.components()) {
    if (!component->IsDestroyed() && IsOfType(*component, type)) return component;
  }
  return nullptr;
}

// The node's components of that type, then its children's, depth first; as the engine's search,
// nothing of a node inactive in the hierarchy.
void CollectInChildren(const Scenode& node, const ComponentType& type, std::vector<Component*>& out) {
  // Leaving here drops the whole subtree. It applies to the starting node too, so a search begun
  // on an inactive object finds nothing.
  if (!node.activeInHierarchy()) return;
  for (Component* component : node.components()) {
    if (!component->IsDestroyed() && IsOfType(*component, type)) out.push_back(component);
  }
  for (int i = 0; i < node.childCount(); ++i) {
    CollectInChildren(*node.GetChild(i), type, out);
  }
}

// A new component of the class, made by the engine's type registry.
Component* AddOfType(Scenode& node, const ComponentType& type) {
  // A type without a definition yields null quietly, while a defined type that the registry cannot
  // build throws below. Callers therefore have to expect both outcomes.
  if (type.def == nullptr) return nullptr;
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().FindByType(type.def->type);
  std::shared_ptr<Component> made =
      info != nullptr ? std::dynamic_pointer_cast<Component>(info->CreateInstance()) : nullptr;
  // Covers three cases at once: the type is not registered, the registry made no instance, or the
  // instance is not a Component, in which case the cast gives null.
  if (made == nullptr) throw std::invalid_argument("the component type " + type.def->name + " cannot be added");
  return node.AddComponent(std::move(made));
}

void ResetLocalPose(Scenode& node) {
  node.SetLocalPositionAndRotation(Vector3(0, 0, 0), engine::Quaternion::identity);
  node.SetLocalScale(Vector3(1, 1, 1));
}

// Shared by the copying Instantiate overloads. The result is never null: a missing original and a
// failed copy both throw, so callers use the copy without a check.
LuaHelper::NodeRef Clone(Scenode* original, Scenode* parent, const char* function) {
  Scenode& source = helpers::Required(original, function);
  LuaHelper::NodeRef copy = Object::Instantiate(&source, parent, false);
  if (copy == nullptr) throw std::runtime_error("the object '" + source.GetName() + "' could not be copied");
  return copy;
}

// A script's name for a new node, cut at a character boundary when it is longer than the bound.
std::string BoundedName(const std::string& name) {
  if (name.size() <= LuaHelper::kMaxNodeName) return name;
  // name[cut] is the first byte that would be lost. While it is a UTF-8 continuation byte
  // (10xxxxxx) the cut moves back, to the lead byte of that character. If the bound falls on the
  // third byte of a character, the cut moves back two and the whole character is dropped.
  std::size_t cut = LuaHelper::kMaxNodeName;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  // An overlong name is reported but does not stop the script; the node is still made under the
  // shortened name.
  engine::Debug::LogError("[LuaHelper] a node name of " + std::to_string(name.size()) + " bytes is cut to " +
                          std::to_string(cut));
  return name.substr(0, cut);
}

void WalkNames(const Scenode& node) {
  for (int i = 0; i < node.childCount(); ++i) WalkNames(*node.GetChild(i));
}

}  // namespace

LuaHelper::NodeRef LuaHelper::Instantiate(const std::string& name, NodeRef parent) {
  NodeRef made = Scenode::Create(BoundedName(name));
  // The parent is optional: with an empty reference the node stays where Create put it.
  if (Scenode* under = parent.Get()) made->SetParent(under, true);
  return made;
}

LuaHelper::NodeRef LuaHelper::Instantiate(Scenode* original) {
  // The copy goes next to its original. A null original is let through here so that Clone raises
  // the usual error naming the function.
  Scenode* parent = original != nullptr ? original->parent() : nullptr;
  NodeRef copy = Clone(original, parent, "Instantiate");
  // Switched on even when the original is an inactive template, so the copy does not inherit the
  // off state.
  copy->SetActive(true);
  return copy;
}

LuaHelper::NodeRef LuaHelper::Instantiate(Scenode* original, NodeRef parent) {
  NodeRef copy = Clone(original, parent.Get(), "Instantiate");
  copy->SetActive(true);
  return copy;
}

LuaHelper::NodeRef LuaHelper::Instantiate(Scenode* original, NodeRef parent, float x, float y, float z, bool active) {
  NodeRef copy = Clone(original, parent.Get(), "Instantiate");
  copy->SetLocalPosition(Vector3(x, y, z));
  // Passing false does not switch the copy off; it keeps the flag it was copied with. The position
  // is set first, so the copy is already in place when it becomes active.
  if (active) copy->SetActive(true);
  return copy;
}

LuaHelper::NodeRef LuaHelper::CreateScenode(const std::string& name, NodeRef parent, float x, float y, float z) {
  NodeRef made = Instantiate(name, parent);
  // Set after the parent, so the numbers are relative to it.
  made->SetLocalPosition(Vector3(x, y, z));
  return made;
}

void LuaHelper::SetParent(NodeRef object, NodeRef parent, bool restLocation) {
  Scenode* node = object.Get();
  if (node == nullptr) return;
  // An empty parent is passed on as null and not skipped; only a missing object makes the call do
  // nothing.
  node->SetParent(parent.Get(), true);
  if (restLocation) node->SetLocalPosition(Vector3(0, 0, 0));
}

void LuaHelper::SetParent(Scenode* object, NodeRef parent, float x, float y, float z) {
  // Building the Vector3 selects the overload below, which does the checking and the work.
  SetParent(object, std::move(parent), Vector3(x, y, z));
}

void LuaHelper::SetParent(Scenode* object, NodeRef parent, const Vector3& localPosition) {
  // Unlike the NodeRef overload above, a missing object is an error here.
  Scenode& node = helpers::Required(object, "SetParent");
  node.SetParent(parent.Get(), true);
  node.SetLocalPosition(localPosition);
}

void LuaHelper::SetParent(Scenode* object, NodeRef parent, const Vector3& localPosition,
                          const Vector3& localEulerAngles) {
  Scenode& node = helpers::Required(object, "SetParent");
  node.SetParent(parent.Get(), true);
  // Position and rotation are replaced under the new parent; the scale is not reset, as it would
  // be with SetParentAndReset.
  node.SetLocalPositionAndRotation(localPosition, engine::Quaternion::Euler(localEulerAngles));
}

void LuaHelper::SetParent(Scenode* object, NodeRef parent, float x, float y, float z, float ex, float ey, float ez) {
  SetParent(object, std::move(parent), Vector3(x, y, z), Vector3(ex, ey, ez));
}

void LuaHelper::SetParentLocal(Scenode* object, NodeRef parent, float x, float y, float z) {
  Scenode& node = helpers::Required(object, "SetParentLocal");
  node.SetParent(parent.Get(), true);
  node.SetLocalPosition(Vector3(x, y, z));
}

void LuaHelper::SetParentAndReset(NodeRef object, NodeRef parent, bool rest) {
  Scenode* node = object.Get();
  if (node == nullptr) return;
  node->SetParent(parent.Get(), false);
  // Comes after the change of parent, so the zero position, identity rotation and unit scale are
  // measured in the new parent's space.
  if (rest) ResetLocalPose(*node);
}

void LuaHelper::FindAndSetParent(Scenode* child, NodeRef parent, std::string_view slotName, bool reset) {
  Scenode& node = helpers::Required(child, "FindAndSetParent");
  Scenode* under = parent.Get();
  if (under != nullptr) {
    // The slot is optional: if no descendant has that name, or the name is empty, the child goes
    // directly under the parent. With no parent at all the search is skipped and null is passed
    // on.
    if (Scenode* slot = helpers::FindDepthFirst(*under, slotName)) under = slot;
  }
  node.SetParent(under, true);
  if (reset) ResetLocalPose(node);
}

void LuaHelper::SetSiblingIndex(NodeRef object, int index) {
  Scenode* node = object.Get();
  // Ordering is limited to UI nodes: anything without a RectTransform is ignored, as is a negative
  // index, which callers can use for "leave the order alone".
  if (node == nullptr || index < 0 || node->GetComponent<engine::RectTransform>() == nullptr) return;
  node->SetSiblingIndex(index);
}

Scenode* LuaHelper::FindChild(Scenode* object, std::string_view name) {
  return helpers::FindDepthFirst(helpers::Required(object, "FindChild"), name);
}

Component* LuaHelper::FindChild(Scenode* object, std::string_view name, const ComponentType& type) {
  Scenode* found = FindChild(object, name);
  // Null means either that no such child exists or that the child lacks the component. Only the
  // first node found is examined, even if another of the same name carries the type.
  return found != nullptr ? OwnComponent(*found, type) : nullptr;
}

Scenode* LuaHelper::FindChildScenode(Scenode* object, std::string_view name) {
  return helpers::FindDepthFirst(helpers::Required(object, "FindChildScenode"), name);
}

Scenode* LuaHelper::FindDirectChild(Scenode* object, std::string_view name) {
  // Asks the node itself and does not descend into each child's own search as the other find calls
  // do.
  return helpers::Required(object, "FindDirectChild").FindChild(name);
}

Component* LuaHelper::GetComponent(Scenode* object, const ComponentType& type, bool child) {
  Scenode& node = helpers::Required(object, "GetComponent");
  // The object's own components are tried first and regardless of its active state, so an inactive
  // object still returns its own match.
  if (Component* own = OwnComponent(node, type)) return own;
  if (!child) return nullptr;
  std::vector<Component*> found;
  // Reached only when the object has no match itself, so the first entry belongs to a descendant.
  // Inactive branches are left out.
  CollectInChildren(node, type, found);
  return found.empty() ? nullptr : found.front();
}

std::vector<Component*> LuaHelper::GetComponentsInChildren(Scenode* object, const ComponentType& type) {
  std::vector<Component*> found;
  // The object's own matches come first, followed by those of its descendants. The list is empty
  // when the object is inactive in the hierarchy.
  CollectInChildren(helpers::Required(object, "GetComponentsInChildren"), type, found);
  return found;
}

Component* LuaHelper::GetAndAttachComponent(NodeRef object, const ComponentType& type) {
  Scenode* node = object.Get();
  if (node == nullptr) return nullptr;
  // An existing component is returned as it is, so repeated calls do not pile up duplicates.
  if (Component* own = OwnComponent(*node, type)) return own;
  return AddOfType(*node, type);
}

Component* LuaHelper::GetAndAttachChildComponent(Scenode* parent, std::string_view name, const ComponentType& type) {
  // A missing parent throws, while a child that is not found gives null.
  // FindChildGetAndAttachComponent does the same work but returns null for a missing parent too.
  Scenode* found = helpers::FindDepthFirst(helpers::Required(parent, "GetAndAttachChildComponent"), name);
  return found != nullptr ? GetAndAttachComponent(NodeRef(found), type) : nullptr;
}

Component* LuaHelper::FindChildGetAndAttachComponent(NodeRef object, std::string_view name, const ComponentType& type) {
  Scenode* node = object.Get();
  if (node == nullptr) return nullptr;
  Scenode* found = helpers::FindDepthFirst(*node, name);
  return found != nullptr ? GetAndAttachComponent(NodeRef(found), type) : nullptr;
}

void LuaHelper::DestoryLuaBehavior(Scenode* object) {
  std::vector<LuaBehaviour*> behaviours;
  // The behaviours are gathered into a separate list before the first is destroyed, so the loop
  // does not depend on the node's component list staying unchanged.
  helpers::Required(object, "DestoryLuaBehavior").GetComponents<LuaBehaviour>(behaviours);
  for (LuaBehaviour* behaviour : behaviours) Object::Destroy(behaviour);
}

void LuaHelper::DestroyAllChildren(NodeRef transform) {
  Scenode* node = transform.Get();
  if (node == nullptr) return;
  // Collecting the children first keeps the indices valid whether or not Destroy takes a child out
  // of its parent at once.
  std::vector<Scenode*> children;
  for (int i = 0; i < node->childCount(); ++i) children.push_back(node->GetChild(i));
  for (Scenode* child : children) Object::Destroy(child);
}

void LuaHelper::SetTransformActive(NodeRef transform, bool active) {
  if (Scenode* node = transform.Get()) node->SetActive(active);
}

int LuaHelper::GetChildActiveCount(NodeRef object) {
  Scenode* node = object.Get();
  if (node == nullptr) return 0;
  int count = 0;
  // Counts direct children by their own flag, so a child that is switched on counts even when an
  // ancestor is off.
  for (int i = 0; i < node->childCount(); ++i) count += node->GetChild(i)->activeSelf() ? 1 : 0;
  return count;
}

void LuaHelper::SetLayer(Scenode* object, int layer, bool includeChild) {
  Scenode& node = helpers::Required(object, "SetLayer");
  if (includeChild) {
    node.SetLayerRecursively(layer);
  } else {
    node.SetLayer(layer);
  }
}

// The short form includes the whole subtree; pass false to the longer one to change a single node.
void LuaHelper::SetLayer(Scenode* object, int layer) { SetLayer(object, layer, true); }

void LuaHelper::ShowAllChildsName(Scenode* object) { WalkNames(helpers::Required(object, "ShowAllChildsName")); }

}  // namespace vg::scripting
