#pragma once
// Components live on scene nodes; the node owns their place in the scene, the registry their
// memory. A component never outlives its node: destroying the node destroys its components.

#include <vector>

#include "engine/object/Object.h"

namespace vg::engine {

class Scenode;

class Component : public Object {
 public:
  // The node this component is on. Valid for the component's whole life.
  Scenode* node() const { return m_Node; }

  // The node's component queries, for this component's node (see Scenode).
  template <class T>
  T* GetComponent() const;
  template <class T>
  bool TryGetComponent(T*& component) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInParent(bool includeInactive, std::vector<T*>& out) const;

  bool IsInactiveSceneObject() const override;

 protected:
  Component() = default;
  void DestroyNow() override;
  // The copy of this component on a copy of its node's tree.
  Ref<Object> MakeCopy(const InstantiatePlacement& where) const override;

 private:
  friend class Scenode;
  // Called by the node when the component joins it (creation hooks run here for behaviours).
  virtual void AttachedToNode() {}
  // Called when the node's effective active state changes.
  virtual void NodeActivityChanged(bool active) {}
  // Called after the node, or one of its ancestors, moved to another parent.
  virtual void NodeParentChanged() {}
  // Called after a child was added to or removed from the node.
  virtual void NodeChildrenChanged() {}

  Scenode* m_Node = nullptr;
};

}  // namespace vg::engine
