// Script-facing members of LuaHelper's objects and transforms families, added to the class table
// that the device family registers. An object the helper cannot do without is refused when it is
// nil or destroyed ("bad argument #1 (Scenode expected, got nil)"); guarded ones do nothing then.
// A component type is named by its script class name ("Camera", "RectTransform", ...); the forms
// of one name are overloads chosen by the argument types:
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
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/Lua.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/wrap/HelperBinding.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::Component;
using engine::Scenode;
using engine::Vector3;
using NodeRef = LuaHelper::NodeRef;
using OptNode = Opt<NodeRef>;
using OptName = Opt<std::string>;

// ---- objects ----
NodeRef InstantiateNamed(const std::string& name, OptNode parent) { return LuaHelper::Instantiate(name, parent.get()); }
// Chosen for a lone node, as in Instantiate(prefab). A text as first argument leads to
// InstantiateNamed instead.
NodeRef InstantiateCopy(Scenode* original) { return LuaHelper::Instantiate(original); }
// The parent is an Opt, so a script may pass nil for it; get() turns it into the handle the helper
// expects.
NodeRef InstantiateUnder(Scenode* original, OptNode parent) { return LuaHelper::Instantiate(original, parent.get()); }
// The full form takes the parent, three coordinates and then the active flag, for example
// Instantiate(prefab, slot, 0, 10, 0, true).
NodeRef InstantiateAt(Scenode* original, OptNode parent, float x, float y, float z, Opt<bool> active) {
  return LuaHelper::Instantiate(original, parent.get(), x, y, z, active.get());
}
// The first argument is the name of the node to create, not something to copy, and the three
// numbers after the parent are forwarded as x, y, z.
NodeRef CreateScenode(const std::string& name, OptNode parent, float x, float y, float z) {
  return LuaHelper::CreateScenode(name, parent.get(), x, y, z);
}

// The SetParent forms are told apart by what follows the parent: a boolean leads here, three
// numbers to SetParentXYZ, one vector to SetParentVector, two vectors to SetParentPose and six
// numbers to SetParentEight. A new form needs an argument list that differs from all of these.
void SetParentRest(NodeRef object, OptNode parent, Opt<bool> restLocation) {
  LuaHelper::SetParent(std::move(object), parent.get(), restLocation.get());
}
void SetParentXYZ(Scenode* object, OptNode parent, float x, float y, float z) {
  LuaHelper::SetParent(object, parent.get(), x, y, z);
}
void SetParentVector(Scenode* object, OptNode parent, const Vector3& position) {
  LuaHelper::SetParent(object, parent.get(), position);
}
// Position comes first and Euler angles second. Both are Vector3, so a swapped pair would compile
// and bind without complaint.
void SetParentPose(Scenode* object, OptNode parent, const Vector3& position, const Vector3& euler) {
  LuaHelper::SetParent(object, parent.get(), position, euler);
}
// Eight counts the arguments: the object, the parent and six numbers. In SetParent(item, slot, 0,
// 10, 0, 0, 90, 0) the position is 0, 10, 0 and the Euler angles are 0, 90, 0.
void SetParentEight(Scenode* object, OptNode parent, float x, float y, float z, float ex, float ey, float ez) {
  LuaHelper::SetParent(object, parent.get(), x, y, z, ex, ey, ez);
}
// Has the same argument types as SetParentXYZ, so it could not be another overload of SetParent;
// the separate script name is what selects it.
void SetParentLocal(Scenode* object, OptNode parent, float x, float y, float z) {
  LuaHelper::SetParentLocal(object, parent.get(), x, y, z);
}
// Shares its argument list with SetParentRest and therefore also needs a script name of its own.
void SetParentAndReset(NodeRef object, OptNode parent, Opt<bool> rest) {
  LuaHelper::SetParentAndReset(std::move(object), parent.get(), rest.get());
}
// The child comes first and the parent second; the slot name and the reset flag follow, and each
// of the last three is optional.
void FindAndSetParent(Scenode* child, OptNode parent, OptName slotName, Opt<bool> reset) {
  LuaHelper::FindAndSetParent(child, parent.get(), slotName.get(), reset.get());
}

// Returns a plain pointer to a node that was looked up, not created, so the caller gains no
// ownership. FindChildScenode and FindDirectChild take the same arguments, which is why they are
// separate names and not overloads.
Scenode* FindChild(Scenode* object, OptName name) { return LuaHelper::FindChild(object, name.get()); }
// The third argument selects this form: FindChild(root, "Icon") returns the node, FindChild(root,
// "Icon", "Image") the component. The result is typed as the base Component, whichever type was
// asked for.
Component* FindChildComponent(Scenode* object, OptName name, ComponentType type) {
  return LuaHelper::FindChild(object, name.get(), type);
}
Scenode* FindChildScenode(Scenode* object, OptName name) { return LuaHelper::FindChildScenode(object, name.get()); }
Scenode* FindDirectChild(Scenode* object, OptName name) { return LuaHelper::FindDirectChild(object, name.get()); }
// The type precedes the optional child flag, so the flag can be left for last, as in
// GetComponent(node, "Camera", true).
Component* GetComponent(Scenode* object, ComponentType type, Opt<bool> child) {
  return LuaHelper::GetComponent(object, type, child.get());
}
std::vector<Component*> GetComponentsInChildren(Scenode* object, ComponentType type) {
  return LuaHelper::GetComponentsInChildren(object, type);
}
Component* GetAndAttachComponent(NodeRef object, ComponentType type) {
  return LuaHelper::GetAndAttachComponent(std::move(object), type);
}
// Differs from FindChildGetAndAttachComponent below in how the node arrives: a plain pointer here,
// a NodeRef there. The two call different helpers, so one cannot simply stand in for the other.
Component* GetAndAttachChildComponent(Scenode* parent, OptName name, ComponentType type) {
  return LuaHelper::GetAndAttachChildComponent(parent, name.get(), type);
}
Component* FindChildGetAndAttachComponent(NodeRef object, OptName name, ComponentType type) {
  return LuaHelper::FindChildGetAndAttachComponent(std::move(object), name.get(), type);
}
// Takes a reference to the Object base instead of a Scenode pointer, so the question is not
// limited to nodes.
bool IsNull(engine::Ref<engine::Object> object) { return LuaHelper::IsNull(object); }
void SetTransformActive(NodeRef transform, Opt<bool> active) {
  LuaHelper::SetTransformActive(std::move(transform), active.get());
}
// includeChild is a plain bool, not an Opt, which keeps this form distinct: SetLayer(node, 5,
// false) comes here, while SetLayer(node, 5) goes to SetLayerAll.
void SetLayerChildren(Scenode* object, int layer, bool includeChild) { LuaHelper::SetLayer(object, layer, includeChild); }
void SetLayerAll(Scenode* object, int layer) { LuaHelper::SetLayer(object, layer); }

// ---- transforms ----
void ResetLocalPositionNow(Scenode* object) { LuaHelper::ResetLocalPosition(object); }
// The extra number picks this form: ResetLocalPosition(node, 0.5) passes 0.5 as the time, and
// ResetLocalPosition(node) goes to ResetLocalPositionNow.
void ResetLocalPositionTween(Scenode* object, float time) { LuaHelper::ResetLocalPosition(object, time); }
// Four numbers are a quaternion with w last, so 0, 0, 0, 1 is no rotation. Dropping the last
// number changes the meaning, because three numbers are read as Euler angles by the next form.
void SetRotationQuaternion(Scenode* object, float x, float y, float z, float w) {
  LuaHelper::SetRotation(object, x, y, z, w);
}
void SetRotationEuler(Scenode* object, float x, float y, float z) { LuaHelper::SetRotation(object, x, y, z); }
// Follows the same rule as SetRotation: the count of numbers decides between quaternion and Euler
// angles, here for the local rotation.
void SetLocalRotationQuaternion(Scenode* object, float x, float y, float z, float w) {
  LuaHelper::SetLocalRotation(object, x, y, z, w);
}
void SetLocalRotationEuler(Scenode* object, float x, float y, float z) { LuaHelper::SetLocalRotation(object, x, y, z); }
// The spelling is part of the script interface, since scripts look the member up by the registered
// string; correcting it only in C++ would leave that string unchanged.
void ResetTranform(Scenode* object, Opt<bool> isActive) { LuaHelper::ResetTranform(object, isActive.get()); }
void ResetLocalTransform(Scenode* object, Opt<bool> isActive) { LuaHelper::ResetLocalTransform(object, isActive.get()); }
// The vector is returned by value, so a script that changes it does not alter the mesh.
Vector3 GetMeshRenderBound(Scenode* transform, OptName name) {
  return LuaHelper::GetMeshRenderBound(transform, name.get());
}
}  // namespace

// Helpers with a single form and no optional arguments are bound directly by address. Those that
// are overloaded or take an Opt go through the wrappers above, so adding an overload to a directly
// bound helper makes its address ambiguous and calls for a wrapper.
void BindHelperObjectTypes() {
  // Several Bound entries in one Static share a script name, and the argument types choose among
  // them. The string literals are the names scripts use and need not match the C++ wrapper, as
  // with SetParentRest under "SetParent".
  ExtendClass<LuaHelper>()
      .Static<Bound<&InstantiateNamed>, Bound<&InstantiateCopy>, Bound<&InstantiateUnder>, Bound<&InstantiateAt>>("Instantiate")
      .Static<Bound<&CreateScenode>>("CreateScenode")
      .Static<Bound<&SetParentRest>, Bound<&SetParentXYZ>, Bound<&SetParentVector>, Bound<&SetParentPose>, Bound<&SetParentEight>>("SetParent")
      .Static<Bound<&SetParentLocal>>("SetParentLocal")
      .Static<Bound<&SetParentAndReset>>("SetParentAndReset")
      .Static<Bound<&FindAndSetParent>>("FindAndSetParent")
      .Static<Bound<&LuaHelper::SetSiblingIndex>>("SetSiblingIndex")
      .Static<Bound<&FindChild>, Bound<&FindChildComponent>>("FindChild")
      .Static<Bound<&FindChildScenode>>("FindChildScenode")
      .Static<Bound<&FindDirectChild>>("FindDirectChild")
      .Static<Bound<&GetComponent>>("GetComponent")
      .Static<Bound<&GetComponentsInChildren>>("GetComponentsInChildren")
      .Static<Bound<&GetAndAttachComponent>>("GetAndAttachComponent")
      .Static<Bound<&GetAndAttachChildComponent>>("GetAndAttachChildComponent")
      .Static<Bound<&FindChildGetAndAttachComponent>>("FindChildGetAndAttachComponent")
      .Static<Bound<&IsNull>>("IsNull")
      .Static<Bound<&LuaHelper::DestoryLuaBehavior>>("DestoryLuaBehavior")
      .Static<Bound<&LuaHelper::DestroyAllChildren>>("DestroyAllChildren")
      .Static<Bound<&SetTransformActive>>("SetTransformActive")
      .Static<Bound<&LuaHelper::GetChildActiveCount>>("GetChildActiveCount")
      .Static<Bound<&SetLayerChildren>, Bound<&SetLayerAll>>("SetLayer")
      .Static<Bound<&LuaHelper::ShowAllChildsName>>("ShowAllChildsName")
      .Static<Bound<&LuaHelper::SetPosition>>("SetPosition")
      .Static<Bound<&LuaHelper::SetPositionByOffset>>("SetPositionByOffset")
      .Static<Bound<&LuaHelper::ResetPosition>>("ResetPosition")
      .Static<Bound<&LuaHelper::SetLocalPosition>>("SetLocalPosition")
      .Static<Bound<&ResetLocalPositionTween>, Bound<&ResetLocalPositionNow>>("ResetLocalPosition")
      .Static<Bound<&SetRotationQuaternion>, Bound<&SetRotationEuler>>("SetRotation")
      .Static<Bound<&LuaHelper::ResetRotation>>("ResetRotation")
      .Static<Bound<&SetLocalRotationQuaternion>, Bound<&SetLocalRotationEuler>>("SetLocalRotation")
      .Static<Bound<&LuaHelper::SetGLocalRotation>>("SetGLocalRotation")
      .Static<Bound<&LuaHelper::ResetLocalRotation>>("ResetLocalRotation")
      .Static<Bound<&LuaHelper::SetLocalScale>>("SetLocalScale")
      .Static<Bound<&LuaHelper::ResetLocalScale>>("ResetLocalScale")
      .Static<Bound<&ResetTranform>>("ResetTranform")
      .Static<Bound<&ResetLocalTransform>>("ResetLocalTransform")
      .Static<Bound<&LuaHelper::LookAt>>("LookAt")
      .Static<Bound<&LuaHelper::LookAtXZPosition>>("LookAtXZPosition")
      .Static<Bound<&LuaHelper::SetGLookAtPos>>("SetGLookAtPos")
      .Static<Bound<&LuaHelper::SetGForwardByTransform>>("SetGForwardByTransform")
      .Static<Bound<&LuaHelper::SetGFaceToCamera>>("SetGFaceToCamera")
      .Static<Bound<&LuaHelper::FlipX>>("FlipX")
      .Static<Bound<&LuaHelper::GetDistance>>("GetDistance")
      .Static<Bound<&LuaHelper::VectorToAngles>>("VectorToAngles")
      .Static<Bound<&LuaHelper::AnglesToVector>>("AnglesToVector")
      .Static<Bound<&LuaHelper::LocalToWorldPosition>>("LocalToWorldPosition")
      .Static<Bound<&LuaHelper::WorldToScreenPoint>>("WorldToScreenPoint")
      .Static<Bound<&LuaHelper::ClickPosition>>("ClickPosition")
      .Static<Bound<&GetMeshRenderBound>>("GetMeshRenderBound");
  // Called on the node itself as well.
  ExtendClass<Scenode>().Method<Bound<&LuaHelper::DestroyAllChildren>>("DestroyAllChildren");
}

}  // namespace vg::scripting
