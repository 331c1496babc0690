// Script-facing members of LuaHelper's objects and transforms families, added to the class table
// that the device family registers. A component type is named by its class name ("Camera",
// "RectTransform", ...); the forms of one name are overloads chosen by the argument types:
//
//   local slot = LuaHelper.FindChild(root, "Slot")            -- depth first
//   local image = LuaHelper.FindChild(root, "Icon", "Image")  -- the component on it
//   LuaHelper.SetParent(item, slot, 0, 10, 0)                 -- world kept, then local position
//   LuaHelper.SetLocalPosition(item, 1, 2, 3)
//   panel:DestroyAllChildren()                                -- also LuaHelper.DestroyAllChildren(panel)
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::Component;
using engine::Scenode;
using engine::Vector3;
using NodeRef = LuaHelper::NodeRef;
using OptNode = Opt<NodeRef>;
using OptName = Opt<std::string>;

LuaHelper::ComponentType TypeNamed(std::string_view name) { return engine::TypeRegistry::Instance().Find(name); }

// ---- objects ----
NodeRef InstantiateNamed(const std::string& name, OptNode parent) { return LuaHelper::Instantiate(name, parent.get()); }
NodeRef InstantiateCopy(Scenode* original) { return LuaHelper::Instantiate(original); }
NodeRef InstantiateUnder(Scenode* original, OptNode parent) { return LuaHelper::Instantiate(original, parent.get()); }
NodeRef InstantiateAt(Scenode* original, OptNode parent, float x, float y, float z, Opt<bool> active) {
  return LuaHelper::Instantiate(original, parent.get(), x, y, z, active.get());
}
NodeRef CreateScenode(const std::string& name, OptNode parent, float x, float y, float z) {
  return LuaHelper::CreateScenode(name, parent.get(), x, y, z);
}

void SetParentRest(NodeRef object, OptNode parent, Opt<bool> restLocation) {
  LuaHelper::SetParent(std::move(object), parent.get(), restLocation.get());
}
void SetParentXYZ(Scenode* object, OptNode parent, float x, float y, float z) {
  LuaHelper::SetParent(object, parent.get(), x, y, z);
}
void SetParentVector(Scenode* object, OptNode parent, const Vector3& position) {
  LuaHelper::SetParent(object, parent.get(), position);
}
void SetParentPose(Scenode* object, OptNode parent, const Vector3& position, const Vector3& euler) {
  LuaHelper::SetParent(object, parent.get(), position, euler);
}
void SetParentEight(Scenode* object, OptNode parent, float x, float y, float z, float ex, float ey, float ez) {
  LuaHelper::SetParent(object, parent.get(), x, y, z, ex, ey, ez);
}
void SetParentLocal(Scenode* object, OptNode parent, float x, float y, float z) {
  LuaHelper::SetParentLocal(object, parent.get(), x, y, z);
}
void SetParentAndReset(NodeRef object, OptNode parent, Opt<bool> rest) {
  LuaHelper::SetParentAndReset(std::move(object), parent.get(), rest.get());
}
void FindAndSetParent(Scenode* child, OptNode parent, OptName slotName, Opt<bool> reset) {
  LuaHelper::FindAndSetParent(child, parent.get(), slotName.get(), reset.get());
}

Scenode* FindChild(Scenode* object, OptName name) { return LuaHelper::FindChild(object, name.get()); }
Component* FindChildComponent(Scenode* object, OptName name, std::string_view type) {
  return LuaHelper::FindChild(object, name.get(), TypeNamed(type));
}
Scenode* FindChildScenode(Scenode* object, OptName name) { return LuaHelper::FindChildScenode(object, name.get()); }
Scenode* FindDirectChild(Scenode* object, OptName name) { return LuaHelper::FindDirectChild(object, name.get()); }
Component* GetComponent(Scenode* object, std::string_view type, Opt<bool> child) {
  return LuaHelper::GetComponent(object, TypeNamed(type), child.get());
}
LuaTable GetComponentsInChildren(lua_State* L, Scenode* object, std::string_view type) {
  const std::vector<Component*> found = LuaHelper::GetComponentsInChildren(object, TypeNamed(type));
  lua_createtable(L, static_cast<int>(found.size()), 0);
  for (std::size_t i = 0; i < found.size(); ++i) {
    PushObject(L, found[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  LuaTable list{LuaRef(L, -1)};
  lua_pop(L, 1);
  return list;
}
Component* GetAndAttachComponent(NodeRef object, std::string_view type) {
  return LuaHelper::GetAndAttachComponent(std::move(object), TypeNamed(type));
}
Component* GetAndAttachChildComponent(Scenode* parent, OptName name, std::string_view type) {
  return LuaHelper::GetAndAttachChildComponent(parent, name.get(), TypeNamed(type));
}
Component* FindChildGetAndAttachComponent(NodeRef object, OptName name, std::string_view type) {
  return LuaHelper::FindChildGetAndAttachComponent(std::move(object), name.get(), TypeNamed(type));
}
bool IsNull(engine::Ref<engine::Object> object) { return LuaHelper::IsNull(object); }
void SetTransformActive(NodeRef transform, Opt<bool> active) {
  LuaHelper::SetTransformActive(std::move(transform), active.get());
}
void SetLayerChildren(Scenode* object, int layer, bool includeChild) { LuaHelper::SetLayer(object, layer, includeChild); }
void SetLayerAll(Scenode* object, int layer) { LuaHelper::SetLayer(object, layer); }

// ---- transforms ----
void ResetLocalPositionNow(Scenode* object) { LuaHelper::ResetLocalPosition(object); }
void ResetLocalPositionTween(Scenode* object, float time) { LuaHelper::ResetLocalPosition(object, time); }
void SetRotationQuaternion(Scenode* object, float x, float y, float z, float w) {
  LuaHelper::SetRotation(object, x, y, z, w);
}
void SetRotationEuler(Scenode* object, float x, float y, float z) { LuaHelper::SetRotation(object, x, y, z); }
void SetLocalRotationQuaternion(Scenode* object, float x, float y, float z, float w) {
  LuaHelper::SetLocalRotation(object, x, y, z, w);
}
void SetLocalRotationEuler(Scenode* object, float x, float y, float z) { LuaHelper::SetLocalRotation(object, x, y, z); }
void ResetTranform(Scenode* object, Opt<bool> isActive) { LuaHelper::ResetTranform(object, isActive.get()); }
void ResetLocalTransform(Scenode* object, Opt<bool> isActive) { LuaHelper::ResetLocalTransform(object, isActive.get()); }
// A list of {x, y, z} points; entries that are no table read as zero points.
LuaTable LocalToWorldPosition(lua_State* L, Scenode* object, LuaTable points) {
  std::vector<Vector3> local;
  if (points.IsValid()) {
    points.Push(L);
    const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
    local.reserve(static_cast<std::size_t>(count));
    for (lua_Integer i = 1; i <= count; ++i) {
      lua_rawgeti(L, -1, i);
      local.push_back(lua_istable(L, -1) ? LuaType<Vector3>::Check(L, -1) : Vector3(0, 0, 0));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  const std::vector<Vector3> world = LuaHelper::LocalToWorldPosition(object, local);
  lua_createtable(L, static_cast<int>(world.size()), 0);
  for (std::size_t i = 0; i < world.size(); ++i) {
    LuaType<Vector3>::Push(L, world[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  LuaTable list{LuaRef(L, -1)};
  lua_pop(L, 1);
  return list;
}
Vector3 GetMeshRenderBound(Scenode* transform, OptName name) {
  return LuaHelper::GetMeshRenderBound(transform, name.get());
}
}  // namespace

void BindHelperObjectTypes() {
  ExtendClass<LuaHelper>()
      .Static<&InstantiateNamed, &InstantiateCopy, &InstantiateUnder, &InstantiateAt>("Instantiate")
      .Static<&CreateScenode>("CreateScenode")
      .Static<&SetParentRest, &SetParentXYZ, &SetParentVector, &SetParentPose, &SetParentEight>("SetParent")
      .Static<&SetParentLocal>("SetParentLocal")
      .Static<&SetParentAndReset>("SetParentAndReset")
      .Static<&FindAndSetParent>("FindAndSetParent")
      .Static<&LuaHelper::SetSiblingIndex>("SetSiblingIndex")
      .Static<&FindChild, &FindChildComponent>("FindChild")
      .Static<&FindChildScenode>("FindChildScenode")
      .Static<&FindDirectChild>("FindDirectChild")
      .Static<&GetComponent>("GetComponent")
      .Static<&GetComponentsInChildren>("GetComponentsInChildren")
      .Static<&GetAndAttachComponent>("GetAndAttachComponent")
      .Static<&GetAndAttachChildComponent>("GetAndAttachChildComponent")
      .Static<&FindChildGetAndAttachComponent>("FindChildGetAndAttachComponent")
      .Static<&IsNull>("IsNull")
      .Static<&LuaHelper::DestoryLuaBehavior>("DestoryLuaBehavior")
      .Static<&LuaHelper::DestroyAllChildren>("DestroyAllChildren")
      .Static<&SetTransformActive>("SetTransformActive")
      .Static<&LuaHelper::GetChildActiveCount>("GetChildActiveCount")
      .Static<&SetLayerChildren, &SetLayerAll>("SetLayer")
      .Static<&LuaHelper::ShowAllChildsName>("ShowAllChildsName")
      .Static<&LuaHelper::SetPosition>("SetPosition")
      .Static<&LuaHelper::SetPositionByOffset>("SetPositionByOffset")
      .Static<&LuaHelper::ResetPosition>("ResetPosition")
      .Static<&LuaHelper::SetLocalPosition>("SetLocalPosition")
      .Static<&ResetLocalPositionTween, &ResetLocalPositionNow>("ResetLocalPosition")
      .Static<&SetRotationQuaternion, &SetRotationEuler>("SetRotation")
      .Static<&LuaHelper::ResetRotation>("ResetRotation")
      .Static<&SetLocalRotationQuaternion, &SetLocalRotationEuler>("SetLocalRotation")
      .Static<&LuaHelper::SetGLocalRotation>("SetGLocalRotation")
      .Static<&LuaHelper::ResetLocalRotation>("ResetLocalRotation")
      .Static<&LuaHelper::SetLocalScale>("SetLocalScale")
      .Static<&LuaHelper::ResetLocalScale>("ResetLocalScale")
      .Static<&ResetTranform>("ResetTranform")
      .Static<&ResetLocalTransform>("ResetLocalTransform")
      .Static<&LuaHelper::LookAt>("LookAt")
      .Static<&LuaHelper::LookAtXZPosition>("LookAtXZPosition")
      .Static<&LuaHelper::SetGLookAtPos>("SetGLookAtPos")
      .Static<&LuaHelper::SetGForwardByTransform>("SetGForwardByTransform")
      .Static<&LuaHelper::SetGFaceToCamera>("SetGFaceToCamera")
      .Static<&LuaHelper::FlipX>("FlipX")
      .Static<&LuaHelper::GetDistance>("GetDistance")
      .Static<&LuaHelper::VectorToAngles>("VectorToAngles")
      .Static<&LuaHelper::AnglesToVector>("AnglesToVector")
      .Static<&LocalToWorldPosition>("LocalToWorldPosition")
      .Static<&LuaHelper::WorldToScreenPoint>("WorldToScreenPoint")
      .Static<&LuaHelper::ClickPosition>("ClickPosition")
      .Static<&GetMeshRenderBound>("GetMeshRenderBound");
  // Called on the node itself as well.
  ExtendClass<Scenode>().Method<&LuaHelper::DestroyAllChildren>("DestroyAllChildren");
}

}  // namespace vg::scripting
