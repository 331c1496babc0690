#pragma once
// A node of the scene hierarchy: name, transform, active flag, layer, children in sibling order
// and components. Main thread only, except that a transform job may write the local pose of the
// nodes it was given (the changed flag it sets touches only that node's subtree) and read the
// world pose of their hierarchy (the cached world matrices it fills in are that hierarchy's).
// A watched node (see PoseWatch) tells its watch when its pose, layer or activity changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/PoseWatch.h"
#include "engine/scene/Scene.h"

namespace vg::engine {

// The space a rotation is given in: the world's axes, or the node's own (local) axes.
enum class Space { World = 0, Self = 1 };

class Scenode final : public Object {
 public:
  Scenode();

  // Creates a node in the active scene, or under `parent` when given (local values zero).
  static Ref<Scenode> Create(std::string name = "Node", Scenode* parent = nullptr);
  // The first active node with this name, searched depth first through every loaded scene (the
  // persistent one first). A path "a/b" names a node "b" whose parent is "a", anywhere; "/a/b"
  // anchors "a" at a root.
  static Ref<Scenode> Find(std::string_view nameOrPath);
  // The first active node with this tag, in the same order; nullptr (and an error line for an
  // empty tag) when there is none.
  static Ref<Scenode> FindWithTag(std::string_view tag);
  // Every active node with this tag, in that order.
  static std::vector<Scenode*> FindNodesWithTag(std::string_view tag);

  // Hierarchy.
  Scenode* parent() const { return m_Parent; }
  // keepWorld: keep the world position, rotation and scale (local values change); otherwise the
  // local values stay.
  void SetParent(Scenode* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(m_Children.size()); }
  Scenode* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A direct child by name, or a descendant by path "a/b/c"; nullptr when there is none.
  Scenode* FindChild(std::string_view nameOrPath) const;
  Scenode* root();
  bool IsChildOf(const Scenode& ancestor) const;  // true for the node itself too
  Scene scene() const;
  // Grows with every change of the hierarchy's shape anywhere (a node moved to another parent or
  // to another place among its siblings, or destroyed; not a new node), so that a cache of facts
  // about it (which root a node has, the depth order of a canvas) knows when to look again. Main
  // thread.
  static std::uint64_t HierarchyGeneration();

  // Activity.
  bool activeSelf() const { return m_ActiveSelf; }
  bool activeInHierarchy() const { return m_ActiveInHierarchy; }
  void SetActive(bool active);
  bool IsInactiveSceneObject() const override { return !m_ActiveInHierarchy; }

  int layer() const { return m_Layer; }
  void SetLayer(int layer) {
    m_Layer = layer;
    NoteWatchedChange();
  }
  // This node and every descendant.
  void SetLayerRecursively(int layer);
  // "Untagged" unless set ("MainCamera" marks the main camera's node).
  const std::string& tag() const { return m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

  // Survives single scene loads (moves the node's root into the persistent scene).
  void DontDestroyOnLoad();

  // Transform, in the engine's conventions (left-handed, Y up, +Z forward).
  const Vector3& localPosition() const { return m_LocalPosition; }
  const Quaternion& localRotation() const { return m_LocalRotation; }
  const Vector3& localScale() const { return m_LocalScale; }
  void SetLocalPosition(const Vector3& p) {
    m_LocalPosition = p;
    MarkChanged();
  }
  void SetLocalRotation(const Quaternion& q) {
    m_LocalRotation = q;
    MarkChanged();
  }
  void SetLocalScale(const Vector3& s) {
    m_LocalScale = s;
    MarkChanged();
  }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    m_LocalPosition = p;
    m_LocalRotation = q;
    MarkChanged();
  }
  Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& world) { SetRotation(Quaternion::Euler(world)); }

  // Set by every change of the pose: of this node's local or world position, rotation or scale,
  // of its parent, and of any ancestor's pose (its world pose changed with it). New nodes start
  // changed. Only the user clears it.
  bool hasChanged() const { return m_HasChanged; }
  void SetHasChanged(bool changed) { m_HasChanged = changed; }
  // Counts the same changes as hasChanged (never cleared): whoever keeps something worked out from
  // the world pose (bounds, view matrices, screen rectangles) keeps the count it was worked out
  // at and works it out again only when the count moved.
  std::uint64_t poseVersion() const { return m_PoseVersion; }

  // Turns the node so that its forward axis points at the world point (or the node's position),
  // its up axis as close to `worldUp` as that allows. Nothing happens when the point is where the
  // node is.
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
  void LookAt(const Scenode& target, const Vector3& worldUp = Vector3(0, 1, 0));
  // Rotates by Euler angles in degrees (z, then x, then y), about the node's own axes or the
  // world's.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  // Rotates the position and the rotation about a world axis through a world point.
  void RotateAround(const Vector3& worldPoint, const Vector3& axis, float degrees);
  Vector3 lossyScale() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
  }
  // Directions with the scale applied (not normalised), as the matrices carry them.
  Vector3 TransformVector(const Vector3& local) const {
    return localToWorldMatrix().MultiplyVector(local);
  }
  Vector3 InverseTransformVector(const Vector3& world) const {
    return worldToLocalMatrix().MultiplyVector(world);
  }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  // Components. The queries take a component type or an interface that components implement;
  // disabled components count, in the node's component order.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Attaches a component made elsewhere (for example from scene data, with its fields filled);
  // it must not be registered yet. Returns it, or nullptr when it is not a new component or its
  // type's registration refuses it (a second DisallowMultipleComponent, a RequireComponent that
  // cannot be added: both logged). Required components are added first.
  Component* AddComponent(std::shared_ptr<Component> component);
  template <class T>
  T* GetComponent() const;
  template <class T>
  bool TryGetComponent(T*& component) const {
    component = GetComponent<T>();
    return component != nullptr;
  }
  // Appends to `out` (it is not cleared).
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This node first, then its descendants depth first in sibling order; inactive nodes (and
  // everything under them) only when asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    GetComponentsInChildren<T>(false, out);
  }
  // This node first, then its parent and up to the root; inactive nodes only when asked for.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInParent(bool includeInactive, std::vector<T*>& out) const;
  const std::vector<Component*>& components() const { return m_Components; }
  // Goes up whenever a component is attached to or detached from this node, so that a list
  // derived from the components (a query's result kept between frames) can tell it is stale.
  std::uint64_t componentsVersion() const { return m_ComponentsVersion; }

 protected:
  void DestroyNow() override;
  Ref<Object> MakeCopy(const InstantiatePlacement& where) const override;

 private:
  friend class Component;
  friend class SceneManager;
  friend class NodeCopier;
  friend class PoseWatch;
  // Registers a new component as this node's without attaching it yet (copies attach once all
  // their references are set).
  Component* AdoptComponent(std::shared_ptr<Component> component);
  // The registration attributes of the component's type; adds what it requires.
  bool AdmitComponent(const Component& component);
  void AttachComponent(Component* component);
  void DetachComponent(Component* component);
  void RefreshActiveInHierarchy(bool parentActive);
  void MarkChanged() {
    MarkPoseChanged();
    if (!m_Children.empty()) MarkChildrenChanged();
  }
  void MarkPoseChanged() {
    m_HasChanged = true;
    m_WorldCache = WorldCache::Stale;
    ++m_PoseVersion;
    NoteWatchedChange();
  }
  // Queues a watched node on its watch, once until the watch drains it.
  void NoteWatchedChange() {
    if (m_Watch != nullptr) QueueOnWatch();
  }
  void QueueOnWatch();
  // The world pose, worked out when first asked for after a change of this node or an ancestor.
  void RefreshWorldCache() const;
  void MarkChildrenChanged();
  void NotifyParentChanged();
  // Tells this node's components that a child came or went.
  void NotifyChildrenChanged();
  void Detach();
  void AttachTo(Scenode* parent);
  std::vector<Scenode*>* SiblingList() const;

  Scenode* m_Parent = nullptr;
  std::vector<Scenode*> m_Children;
  std::vector<Component*> m_Components;
  SceneHandle m_Scene = 0;  // meaningful on root nodes; children follow their root
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = true;
  int m_Layer = 0;
  std::string m_Tag = "Untagged";
  Vector3 m_LocalPosition{0, 0, 0};
  Quaternion m_LocalRotation = Quaternion::identity;
  Vector3 m_LocalScale{1, 1, 1};
  bool m_HasChanged = true;
  std::uint64_t m_PoseVersion = 0;
  std::uint64_t m_ComponentsVersion = 0;
  // The watch this node tells of its changes (null when unwatched), its count of watchers there,
  // and whether it is on the watch's list now.
  PoseWatch* m_Watch = nullptr;
  std::uint32_t m_Watchers = 0;
  bool m_WatchQueued = false;
  // Stale: nothing cached; Matrix: the local-to-world matrix and the world rotation; Inverse: the
  // world-to-local matrix as well. A stale node's descendants are all stale.
  enum class WorldCache : std::uint8_t { Stale, Matrix, Inverse };
  mutable WorldCache m_WorldCache = WorldCache::Stale;
  mutable Quaternion m_WorldRotation = Quaternion::identity;
  mutable Matrix4x4 m_LocalToWorld;
  mutable Matrix4x4 m_WorldToLocal;
};

template <class T, class... Args>
T* Scenode::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  return AddComponent(std::shared_ptr<Component>(std::move(component))) ? raw : nullptr;
}

template <class T>
T* Scenode::GetComponent() const {
  for (Component* c : m_Components) {
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
void Scenode::GetComponents(std::vector<T*>& out) const {
  for (Component* c : m_Components) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

template <class T>
T* Scenode::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Scenode* child : m_Children) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void Scenode::GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
  if (!includeInactive && !m_ActiveInHierarchy) return;
  GetComponents<T>(out);
  for (Scenode* child : m_Children) child->GetComponentsInChildren<T>(includeInactive, out);
}

template <class T>
T* Scenode::GetComponentInParent(bool includeInactive) const {
  for (const Scenode* n = this; n != nullptr; n = n->m_Parent) {
    if (!includeInactive && !n->m_ActiveInHierarchy) continue;
    if (T* found = n->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
void Scenode::GetComponentsInParent(bool includeInactive, std::vector<T*>& out) const {
  for (const Scenode* n = this; n != nullptr; n = n->m_Parent) {
    if (includeInactive || n->m_ActiveInHierarchy) n->GetComponents<T>(out);
  }
}

template <class T>
T* Component::GetComponent() const {
  return m_Node ? m_Node->GetComponent<T>() : nullptr;
}

template <class T>
bool Component::TryGetComponent(T*& component) const {
  component = GetComponent<T>();
  return component != nullptr;
}

template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  if (m_Node) m_Node->GetComponents<T>(out);
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_Node ? m_Node->GetComponentInChildren<T>(includeInactive) : nullptr;
}

template <class T>
void Component::GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
  if (m_Node) m_Node->GetComponentsInChildren<T>(includeInactive, out);
}

template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return m_Node ? m_Node->GetComponentInParent<T>(includeInactive) : nullptr;
}

template <class T>
void Component::GetComponentsInParent(bool includeInactive, std::vector<T*>& out) const {
  if (m_Node) m_Node->GetComponentsInParent<T>(includeInactive, out);
}

}  // namespace vg::engine
