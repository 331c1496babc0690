/*
 * Walks the original tree once, creating nodes and blank component instances and noting each
 * original with its copy in one map, then fills and attaches the components from a pending list.
 * TreeBuild carries the map and the list between the two steps, and TreeRemap reads the map to
 * redirect references. NodeCopier::Copy sets the order: walk, rename, reparent, place, finish the
 * components, activate.
 */
#include "engine/scene/Instantiate.h"

#include <string>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {

// A component waiting to be finished. `node` is the copied node it will join, and `copy` is empty
// once Adopt has taken it.
struct PendingComponent {
  const Component* original;
  std::shared_ptr<Component> copy;
  Scenode* node;
};

// Redirects references while fields are copied. A reference to a node inside the tree becomes that
// node's copy, one to an object outside it is returned unchanged, and one to a skipped component
// becomes null because its entry holds null. The map is held by reference and must outlive this
// object.
class TreeRemap final : public ObjectRemap {
 public:
  explicit TreeRemap(const std::unordered_map<const Object*, Object*>& copies) : m_Copies(copies) {}
  Object* Map(Object* original) const override {
    auto it = m_Copies.find(original);
    return it == m_Copies.end() ? original : it->second;
  }

 private:
  const std::unordered_map<const Object*, Object*>& m_Copies;
};

class TreeBuild {
 public:
  explicit TreeBuild(NodeCopier::Result& result) : m_Result(result) {}

  Scenode* CopyNode(const Scenode& original, Scenode* parent, bool isRoot) {
    Scenode* copy = Scenode::Create(original.GetName(), parent).Get();
    // The root stays inactive until the whole tree is there; an inactive node stays inactive.
    if (isRoot || !original.activeSelf()) copy->SetActive(false);
    copy->SetLayer(original.layer());
    copy->SetTag(original.tag());
    copy->SetHideFlags(original.GetHideFlags());
    copy->SetLocalPosition(original.localPosition());
    copy->SetLocalRotation(original.localRotation());
    copy->SetLocalScale(original.localScale());
    m_Result.copies[&original] = copy;
    for (const Component* component : original.components()) {
      if (!component->IsDestroyed()) PrepareComponent(*component, *copy);
    }
    // Parents are created before their children, and siblings keep their order. A destroyed child
    // gets no map entry.
    for (int i = 0; i < original.childCount(); ++i) {
      const Scenode* child = original.GetChild(i);
      if (!child->IsDestroyed()) CopyNode(*child, copy, false);
    }
    return copy;
  }

  void PrepareComponent(const Component& original, Scenode& node) {
    // typeid on a reference gives the object's dynamic type, so the instance is of the derived
    // class and not a plain Component.
    const TypeInfo* info = TypeRegistry::Instance().FindByType(typeid(original));
    auto copy = info ? std::dynamic_pointer_cast<Component>(info->CreateInstance()) : nullptr;
    // Recorded even when null: without an entry, TreeRemap would take the original for an outside
    // object and leave the copy pointing at it.
    m_Result.copies[&original] = copy.get();
    if (copy == nullptr) {
      Debug::LogError("Instantiate: the component " + original.TypeName() + " of '" +
                      original.GetName() + "' is not copied: its type is not registered as a " +
                      "creatable type");
      return;
    }
    m_Pending.push_back(PendingComponent{&original, std::move(copy), &node});
  }

  // Registers every component copy, copies the fields, then attaches them in order.
  void FinishComponents() {
    std::vector<Component*> adopted;
    adopted.reserve(m_Pending.size());
    for (PendingComponent& pending : m_Pending) {
      // Every instance is adopted before any field is copied. adopted[i] stays paired with
      // m_Pending[i] in the loops below.
      adopted.push_back(NodeCopier::Adopt(*pending.node, std::move(pending.copy)));
    }
    const TreeRemap remap(m_Result.copies);
    ObjectRegistry& registry = ObjectRegistry::Current();
    for (std::size_t i = 0; i < m_Pending.size(); ++i) {
      const Component& original = *m_Pending[i].original;
      try {
        // The lookup needs no null check, since PrepareComponent queues only components whose type
        // was found.
        TypeRegistry::Instance().FindByType(typeid(original))->CopyFields(*adopted[i], original,
                                                                          remap);
      } catch (const std::exception& e) {
        Debug::LogError("Instantiate: copying " + original.TypeName() + " of '" +
                        original.GetName() + "' failed: " + e.what());
        registry.DestroyNow(*adopted[i]);
        // Null keeps the attach loop away from the destroyed component; the other components carry
        // on.
        adopted[i] = nullptr;
      }
    }
    // A separate loop, because attaching can run creation hooks, and those may read other
    // components of the tree whose fields must be filled by then.
    for (std::size_t i = 0; i < m_Pending.size(); ++i) {
      if (adopted[i] != nullptr) NodeCopier::Attach(*m_Pending[i].node, *adopted[i]);
    }
  }

 private:
  NodeCopier::Result& m_Result;
  std::vector<PendingComponent> m_Pending;
};

void PlaceRoot(Scenode& copy, const Scenode& original, const InstantiatePlacement& where) {
  if (where.position != nullptr) copy.SetPosition(*where.position);
  if (where.rotation != nullptr) copy.SetRotation(*where.rotation);
  // An explicit position or rotation rules out matching the original's world placement, so the
  // scale then stays the copied local one.
  if (where.position != nullptr || where.rotation != nullptr || !where.worldPositionStays) return;
  // Where the original is in the world, whatever the copy's parent.
  copy.SetPosition(original.position());
  copy.SetRotation(original.rotation());
  const Vector3 worldScale = original.lossyScale();
  const Vector3 parentScale = copy.parent() ? copy.parent()->lossyScale() : Vector3(1, 1, 1);
  // A world scale of 6 under a parent scale of 2 gives a local scale of 3. A parent scale of 0
  // gives 0 instead of dividing by zero.
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  copy.SetLocalScale(Vector3(divide(worldScale.x, parentScale.x),
                             divide(worldScale.y, parentScale.y),
                             divide(worldScale.z, parentScale.z)));
}

}  // namespace

Component* NodeCopier::Adopt(Scenode& node, std::shared_ptr<Component> component) {
  return node.AdoptComponent(std::move(component));
}

void NodeCopier::Attach(Scenode& node, Component& component) { node.AttachComponent(&component); }

NodeCopier::Result NodeCopier::Copy(const Scenode& original, const InstantiatePlacement& where) {
  Result result;
  // A destroyed parent counts as none, which leaves the copy a root.
  Scenode* parent = where.parent != nullptr && !where.parent->IsDestroyed() ? where.parent : nullptr;
  TreeBuild build(result);
  // Built as a root and moved under the parent afterwards: the parent may lie inside the tree
  // being copied, which must not see its own copy while it is walked.
  Scenode* root = build.CopyNode(original, nullptr, true);
  root->SetName(original.GetName() + "(Clone)");
  if (parent != nullptr) root->SetParent(parent, false);
  // Comes after reparenting, because the scale is worked out from the copy's parent.
  PlaceRoot(*root, original, where);
  build.FinishComponents();
  result.root = Ref<Scenode>(root);
  // Last, so hooks that run on activation find the tree placed and its components attached. An
  // original that is itself inactive leaves the copy inactive.
  if (original.activeSelf()) root->SetActive(true);
  return result;
}

}  // namespace vg::engine
