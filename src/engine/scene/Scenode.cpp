/*
 * Maintains the node tree with its components, active state and world transforms. A node is listed
 * either under its parent or among a scene's roots; Detach and AttachTo move it between those
 * lists, and SetParent adds pose keeping and notifications around them. Active state is pushed
 * down the tree when a flag changes, whereas world matrices are marked stale downwards and
 * recomputed through the parents only when read. Hooks run over scratch copies of the lists,
 * because they may change the tree during the walk.
 */
#include "engine/scene/Scenode.h"

#include <algorithm>
#include <atomic>

#include "engine/log/Logger.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Instantiate.h"

namespace vg::engine {

namespace {

// A copy of a list on a per-thread stack, popped when the span goes out of scope. Index it
// rather than keeping pointers: nested spans may grow the stack and move it.
template <class T>
class ScratchSpan {
 public:
  // The base is taken before the items are appended. An outer span of 3 items covers slots 0 to 2,
  // and one of 2 items nested in it starts at base 3.
  explicit ScratchSpan(const std::vector<T>& items)
      : m_Stack(Stack()), m_Base(m_Stack.size()), m_Size(items.size()) {
    m_Stack.insert(m_Stack.end(), items.begin(), items.end());
  }
  // Spans must end in reverse order of creation, as this cuts off everything above the base.
  // Shrinking keeps the capacity, so later spans can reuse it.
  ~ScratchSpan() { m_Stack.resize(m_Base); }
  ScratchSpan(const ScratchSpan&) = delete;
  ScratchSpan& operator=(const ScratchSpan&) = delete;

  std::size_t size() const { return m_Size; }
  // Returns a copy, because a reference into the stack would dangle once a nested span makes it
  // grow.
  T operator[](std::size_t i) const { return m_Stack[m_Base + i]; }

 private:
  static std::vector<T>& Stack() {
    thread_local std::vector<T> stack;
    return stack;
  }
  std::vector<T>& m_Stack;
  std::size_t m_Base;
  std::size_t m_Size;
};

}  // namespace


Scenode::Scenode() = default;

// The registry takes over the shared pointer, so the raw one is fetched before the move. A
// destroyed parent counts as none, and the node then becomes a root of the active scene.
Ref<Scenode> Scenode::Create(std::string name, Scenode* parent) {
  auto node = std::make_shared<Scenode>();
  Scenode* raw = node.get();
  raw->SetName(std::move(name));
  ObjectRegistry::Current().Adopt(std::move(node));
  if (parent != nullptr && !parent->IsDestroyed()) {
    raw->AttachTo(parent);
    // Set directly: a new node has no components or children to notify.
    raw->m_ActiveInHierarchy = parent->m_ActiveInHierarchy;
  } else {
    SceneManager& scenes = SceneManager::Current();
    scenes.AddRoot(scenes.m_Active, raw);
  }
  return Ref<Scenode>(raw);
}

namespace {

// Every node of the loaded scenes (the persistent scene first, then in load order), each root
// depth first in sibling order, until `visit` returns true. Inactive subtrees are skipped.
template <class Visit>
Scenode* FirstActiveNode(Visit&& visit) {
  SceneManager& scenes = SceneManager::Current();
  std::vector<Scenode*> stack;
  // Index -1 stands for the persistent scene, which is not reached through GetSceneAt here.
  for (int i = -1; i < scenes.sceneCount(); ++i) {
    Scene scene = i < 0 ? scenes.PersistentScene() : scenes.GetSceneAt(i);
    std::vector<Scenode*> roots;
    scene.GetRootNodes(roots);
    // Reversed, so that the first root ends up on top of the stack and is visited first.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
      Scenode* node = stack.back();
      stack.pop_back();
      // The children are not pushed either, which is what leaves out the whole inactive subtree.
      if (!node->activeInHierarchy()) continue;
      if (visit(*node)) return node;
      for (int c = node->childCount() - 1; c >= 0; --c) stack.push_back(node->GetChild(c));
    }
  }
  return nullptr;
}

// True when the node's name is the path's last segment and its ancestors carry the segments
// before it, nearest first; an anchored path also needs its first segment on a root.
bool MatchesPath(const Scenode& node, std::string_view path, bool anchored) {
  // For "Panel/Buy" the node must be named "Buy" and its parent "Panel". Unanchored, the match
  // ends there whatever lies above; "/Panel/Buy" also needs "Panel" to have no parent.
  const Scenode* n = &node;
  while (true) {
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (n == nullptr || n->GetName() != last) return false;
    if (slash == std::string_view::npos) return !anchored || n->parent() == nullptr;
    path = path.substr(0, slash);
    n = n->parent();
  }
}

}  // namespace

Ref<Scenode> Scenode::Find(std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  const bool anchored = nameOrPath.front() == '/';
  if (anchored) nameOrPath.remove_prefix(1);
  if (nameOrPath.empty()) return nullptr;
  // A bare name needs only a name comparison. "/Shop" has no inner slash but is anchored, so it
  // goes through MatchesPath and matches a root only.
  if (nameOrPath.find('/') == std::string_view::npos && !anchored) {
    return Ref<Scenode>(FirstActiveNode([&](Scenode& n) { return n.GetName() == nameOrPath; }));
  }
  return Ref<Scenode>(
      FirstActiveNode([&](Scenode& n) { return MatchesPath(n, nameOrPath, anchored); }));
}

Ref<Scenode> Scenode::FindWithTag(std::string_view tag) {
  if (tag.empty()) {
    Debug::LogError("[Scenode] FindWithTag needs a tag; the empty tag names no node.");
    return nullptr;
  }
  return Ref<Scenode>(FirstActiveNode([&](Scenode& n) { return n.m_Tag == tag; }));
}

std::vector<Scenode*> Scenode::FindNodesWithTag(std::string_view tag) {
  std::vector<Scenode*> found;
  if (tag.empty()) {
    Debug::LogError("[Scenode] FindNodesWithTag needs a tag; the empty tag names no node.");
    return found;
  }
  // The visitor returns false each time to keep the walk going through every active node; the null
  // it ends with is ignored.
  FirstActiveNode([&](Scenode& n) {
    if (n.m_Tag == tag) found.push_back(&n);
    return false;
  });
  return found;
}

Scenode* Scenode::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return m_Children[static_cast<std::size_t>(index)];
}

// Gives the list that holds this node: the parent's children, or the roots of its scene. Null when
// a root's scene has no data, so callers must check.
std::vector<Scenode*>* Scenode::SiblingList() const {
  if (m_Parent) return &m_Parent->m_Children;
  auto* data = SceneManager::Current().Data(m_Scene);
  return data ? &data->roots : nullptr;
}

int Scenode::GetSiblingIndex() const {
  const std::vector<Scenode*>* list = SiblingList();
  if (list == nullptr) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  // Zero also stands for a node that is not in the list, so it does not prove that the node comes
  // first.
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

namespace {
// Starts at 1, so a caller can use 0 for "nothing seen yet". Relaxed order is enough for a bare
// counter, but it does not publish the tree changes to other threads.
std::atomic<std::uint64_t> g_HierarchyGeneration{1};
}  // namespace

void Scenode::SetSiblingIndex(int index) {
  std::vector<Scenode*>* list = SiblingList();
  if (list == nullptr) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  const int from = static_cast<int>(it - list->begin());
  // The list holds at least this node, so the upper bound is never negative. The target is the
  // index after removal: in A B C D, moving B to 2 leaves A C D and then gives A C B D.
  const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (to == from) return;
  list->erase(it);
  list->insert(list->begin() + to, this);
  g_HierarchyGeneration.fetch_add(1, std::memory_order_relaxed);
}

// The huge index is clamped to the last position.
void Scenode::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each path segment is matched against direct children only, inactive ones included. If the rest
// fails below one child, the next child of the same name is tried. A trailing slash changes
// nothing: "Panel/" leaves an empty rest and returns "Panel".
Scenode* Scenode::FindChild(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  std::string_view head = nameOrPath;
  std::string_view rest;
  if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
    head = nameOrPath.substr(0, slash);
    rest = nameOrPath.substr(slash + 1);
  }
  for (Scenode* child : m_Children) {
    if (child->GetName() != head) continue;
    if (rest.empty()) return child;
    if (Scenode* found = child->FindChild(rest)) return found;
  }
  return nullptr;
}

Scenode* Scenode::root() {
  Scenode* n = this;
  while (n->m_Parent) n = n->m_Parent;
  return n;
}

// A node counts as a child of itself; SetParent relies on this to refuse a node as its own parent.
bool Scenode::IsChildOf(const Scenode& ancestor) const {
  for (const Scenode* n = this; n; n = n->m_Parent) {
    if (n == &ancestor) return true;
  }
  return false;
}

// Asks the root, because attaching a node below a parent does not update that node's own scene
// handle.
Scene Scenode::scene() const {
  const Scenode* n = this;
  while (n->m_Parent) n = n->m_Parent;
  return Scene(n->m_Scene);
}

std::uint64_t Scenode::HierarchyGeneration() {
  return g_HierarchyGeneration.load(std::memory_order_relaxed);
}

void Scenode::Detach() {
  // Every change of a node's parent, and every destruction, passes here.
  g_HierarchyGeneration.fetch_add(1, std::memory_order_relaxed);
  if (m_Parent) {
    Scenode* parent = m_Parent;
    std::erase(parent->m_Children, this);
    // Cleared before the parent's hooks run, so they see both sides of the link gone; the local
    // keeps the parent reachable.
    m_Parent = nullptr;
    parent->NotifyChildrenChanged();
  } else {
    SceneManager::Current().RemoveRoot(m_Scene, this);
  }
}

void Scenode::AttachTo(Scenode* parent) {
  if (parent) {
    m_Parent = parent;
    parent->m_Children.push_back(this);
    parent->NotifyChildrenChanged();
  } else {
    SceneManager& scenes = SceneManager::Current();
    // A node that becomes a root stays in its recorded scene while that is still loaded, and
    // otherwise goes to the active one.
    SceneHandle target = m_Scene != 0 && scenes.Data(m_Scene) ? m_Scene : scenes.m_Active;
    scenes.AddRoot(target, this);
  }
}

void Scenode::SetParent(Scenode* parent, bool keepWorld) {
  if (parent == m_Parent || IsDestroyed()) return;
  if (parent && (parent->IsDestroyed() || parent->IsChildOf(*this))) return;  // no cycles
  Vector3 worldPosition;
  Quaternion worldRotation;
  Vector3 worldScale;
  // The world pose must be read before Detach, while the old parent still takes part in it.
  if (keepWorld) {
    worldPosition = position();
    worldRotation = rotation();
    worldScale = lossyScale();
  }
  // Found through the old root, so it must be read before the link is cut. Stored in m_Scene, it
  // keeps a node that loses its parent in the same scene.
  const SceneHandle sceneBefore = scene().handle();
  Detach();
  m_Scene = sceneBefore;
  AttachTo(parent);
  if (keepWorld) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1, 1, 1);
    // Undoes the parent's scale per axis: world 6 under parent scale 2 gives local 3. A zero
    // parent scale gives 0 instead of an infinite or undefined value.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    m_LocalScale = Vector3(divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                           divide(worldScale.z, parentScale.z));
  }
  // Needed even when the local pose is kept, since the same local values give another world pose
  // under a new parent.
  MarkChanged();
  // Active state is settled before the parent-change hooks run, so they read the new value. A root
  // counts as having an active parent.
  RefreshActiveInHierarchy(parent ? parent->m_ActiveInHierarchy : true);
  NotifyParentChanged();
}

// Goes through the whole subtree, because each cached world matrix is built from the parent's. A
// descendant left unmarked would go on returning its old pose.
void Scenode::MarkChildrenChanged() {
  // Only this subtree: a transform job writing one root's subtree per worker stays on its own.
  for (Scenode* child : m_Children) {
    child->MarkPoseChanged();
    if (!child->m_Children.empty()) child->MarkChildrenChanged();
  }
}

void Scenode::SetLayerRecursively(int layer) {
  m_Layer = layer;
  NoteWatchedChange();
  for (Scenode* child : m_Children) child->SetLayerRecursively(layer);
}

void Scenode::NotifyParentChanged() {
  if (IsDestroyed()) return;
  {
    ScratchSpan<Component*> components(m_Components);
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i];
      // Checked again at its turn: an earlier hook may have destroyed this component or detached
      // it from the node.
      if (!c->IsDestroyed() && c->m_Node == this) c->NodeParentChanged();
    }
  }
  // Copied only after the component hooks, so children they added are told too.
  ScratchSpan<Scenode*> children(m_Children);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Scenode* child = children[i];
    if (!child->IsDestroyed() && child->m_Parent == this) child->NotifyParentChanged();
  }
}

void Scenode::NotifyChildrenChanged() {
  // Only this node's own components hear of the change; neither ancestors nor descendants are
  // told.
  if (IsDestroyed() || m_Components.empty()) return;
  ScratchSpan<Component*> components(m_Components);
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    if (!c->IsDestroyed() && c->m_Node == this) c->NodeChildrenChanged();
  }
}

void Scenode::SetActive(bool active) {
  // m_ActiveSelf is the node's own setting, and the effective state also needs every ancestor
  // active. Switching a node on below an inactive parent records the setting but runs no hooks.
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  RefreshActiveInHierarchy(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
}

void Scenode::RefreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && m_ActiveSelf;
  // An unchanged result also ends the walk: a child switched off itself stays inactive when its
  // parent is switched on, and so does everything below it.
  if (now == m_ActiveInHierarchy || IsDestroyed()) return;
  // Stored before the hooks, so they read the new state on this node; its children still hold the
  // old one until their turn.
  m_ActiveInHierarchy = now;
  NoteWatchedChange();
  // Hooks may add or remove components and children: walk copies, kept on one scratch stack per
  // thread so that toggling a warm node allocates nothing (nested calls push above this one).
  {
    ScratchSpan<Component*> components(m_Components);
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i];
      if (!c->IsDestroyed() && c->m_Node == this) c->NodeActivityChanged(now);
    }
  }
  ScratchSpan<Scenode*> children(m_Children);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Scenode* child = children[i];
    if (!child->IsDestroyed() && child->m_Parent == this) child->RefreshActiveInHierarchy(now);
  }
}

void Scenode::DontDestroyOnLoad() {
  // Moves the root rather than this node, so calling it on a child takes the whole tree to the
  // persistent scene.
  Scenode* top = root();
  SceneManager& scenes = SceneManager::Current();
  if (top->m_Scene == scenes.m_Persistent) return;
  scenes.RemoveRoot(top->m_Scene, top);
  scenes.AddRoot(scenes.m_Persistent, top);
}

Component* Scenode::AddComponent(std::shared_ptr<Component> component) {
  // Refused before anything changes: a null component, one that already has an instance ID, or a
  // destroyed node.
  if (!component || component->GetInstanceID() != 0 || IsDestroyed()) return nullptr;
  if (!AdmitComponent(*component)) return nullptr;
  // Adoption sets the owner, name and registration first; attaching then lists the component and
  // runs its hook, which can already use its node.
  Component* raw = AdoptComponent(std::move(component));
  AttachComponent(raw);
  return raw;
}

Component* Scenode::AdoptComponent(std::shared_ptr<Component> component) {
  Component* raw = component.get();
  raw->m_Node = this;
  raw->SetName(GetName());
  ObjectRegistry::Current().Adopt(std::move(component));
  return raw;
}

bool Scenode::AdmitComponent(const Component& component) {
  const TypeRegistry& types = TypeRegistry::Instance();
  const TypeInfo* info = types.FindByType(typeid(component));
  // A type unknown to the registry carries no attributes to check, so it is admitted.
  if (info == nullptr) return true;
  bool admitted = true;
  info->ForEachInheritedAttribute<DisallowMultipleComponent>(
      [&](const TypeInfo& marked, const DisallowMultipleComponent&) {
        if (!admitted) return;
        for (const Component* existing : m_Components) {
          const TypeInfo* other = types.FindByType(typeid(*existing));
          // Compares with the type that carries the mark, not the one being added. If a marked
          // base has derived types A and B, a node with A refuses B.
          if (other != nullptr && other->IsA(marked)) {
            Debug::LogError("Can't add component '" + info->Name() + "' to " + GetName() +
                                " because such a component is already added to the node!",
                            this);
            admitted = false;
            return;
          }
        }
      });
  if (!admitted) return false;
  // Runs after the duplicate check because it adds components: nothing is created on behalf of one
  // that is refused there.
  info->ForEachInheritedAttribute<RequireComponent>(
      [&](const TypeInfo&, const RequireComponent& required) {
        if (!admitted) return;
        const TypeInfo* needed = types.FindByType(required.type);
        for (const Component* existing : m_Components) {
          const TypeInfo* other = types.FindByType(typeid(*existing));
          if (needed != nullptr && other != nullptr && other->IsA(*needed)) return;
          // Falls back to the exact C++ type, which works even when the required type is not
          // registered.
          if (std::type_index(typeid(*existing)) == required.type) return;
        }
        auto made = needed ? std::dynamic_pointer_cast<Component>(needed->CreateInstance())
                           : nullptr;
        // Goes through the full AddComponent, so the needs of the required component are met in
        // turn. It is thus attached before the component that asked for it.
        if (made == nullptr || AddComponent(std::move(made)) == nullptr) {
          Debug::LogError("Can't add component '" + info->Name() + "' to " + GetName() +
                              ": the component it requires (" +
                              (needed ? needed->Name() : DemangledName(required.type)) +
                              ") cannot be added",
                          this);
          admitted = false;
        }
      });
  return admitted;
}

Ref<Object> Scenode::MakeCopy(const InstantiatePlacement& where) const {
  return NodeCopier::Copy(*this, where).root;
}

void Scenode::AttachComponent(Component* component) {
  m_Components.push_back(component);
  // Counted up before the hook runs, so code that compares versions inside it already notices the
  // new list.
  ++m_ComponentsVersion;
  component->AttachedToNode();
}

void Scenode::DetachComponent(Component* component) {
  // Counts only a real removal; detaching a component that is not listed leaves the version alone.
  if (std::erase(m_Components, component) > 0) ++m_ComponentsVersion;
}

void Scenode::DestroyNow() {
  ObjectRegistry& registry = ObjectRegistry::Current();
  // Components first, then children; each detaches itself from us as it goes.
  std::vector<Component*> components = m_Components;
  for (auto it = components.rbegin(); it != components.rend(); ++it) registry.DestroyNow(**it);
  std::vector<Scenode*> children = m_Children;
  for (Scenode* child : children) registry.DestroyNow(*child);
  if (!m_Components.empty()) ++m_ComponentsVersion;
  m_Components.clear();
  m_Children.clear();
  // Normally the watchers (the node's components) let go above; a list must never keep a dead node.
  if (m_Watch != nullptr) m_Watch->Drop(this);
  // Comes after the components and children are gone, so the parent's hooks run when this node is
  // already empty.
  Detach();
  Object::DestroyNow();
}

void Scenode::QueueOnWatch() {
  // Only the thread writing this node's hierarchy reaches here for it: the flag needs no lock.
  if (m_WatchQueued) return;
  // Keeps the node on the list once, however many changes follow. m_Watch is used unchecked below,
  // so callers must have one set.
  m_WatchQueued = true;
  m_Watch->Push(this);
}

void Scenode::RefreshWorldCache() const {
  // Both other states mean that the matrix is current, so the climb stops at the nearest ancestor
  // that is not stale.
  if (m_WorldCache != WorldCache::Stale) return;
  const Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
  if (m_Parent) {
    m_Parent->RefreshWorldCache();
    m_LocalToWorld = m_Parent->m_LocalToWorld * local;
    // Multiplied from rotations instead of being taken out of the matrix, so scale does not
    // disturb it.
    m_WorldRotation = m_Parent->m_WorldRotation * m_LocalRotation;
  } else {
    m_LocalToWorld = local;
    m_WorldRotation = m_LocalRotation;
  }
  m_WorldCache = WorldCache::Matrix;
}

// Needs only the parent's matrix, so reading a position does not compute this node's own.
Vector3 Scenode::position() const {
  if (!m_Parent) return m_LocalPosition;
  m_Parent->RefreshWorldCache();
  return m_Parent->m_LocalToWorld.MultiplyPoint3x4(m_LocalPosition);
}

void Scenode::SetPosition(const Vector3& world) {
  SetLocalPosition(m_Parent ? m_Parent->worldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

Quaternion Scenode::rotation() const {
  RefreshWorldCache();
  return m_WorldRotation;
}

void Scenode::SetRotation(const Quaternion& world) {
  // World rotation is parent times local, so the inverse goes on the left: with the parent turned
  // 30 degrees and a wanted 90 about the same axis, local becomes 60.
  SetLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->rotation()) * world : world);
}

void Scenode::SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation) {
  if (m_Parent == nullptr) {
    SetLocalPositionAndRotation(world, worldRotation);
    return;
  }
  // Both values depend on the parent alone, so they are worked out first and written in a single
  // call.
  SetLocalPositionAndRotation(m_Parent->worldToLocalMatrix().MultiplyPoint3x4(world),
                              Quaternion::Inverse(m_Parent->rotation()) * worldRotation);
}

void Scenode::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  const Vector3 direction = worldPoint - position();
  // The length is squared, so this means closer than 0.00001 units. No direction can be taken from
  // that, and the rotation stays as it is.
  if (direction.sqrMagnitude() < 1e-10f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Scenode::LookAt(const Scenode& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

void Scenode::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(m_LocalRotation * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Scenode::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(m_LocalRotation * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

void Scenode::RotateAround(const Vector3& worldPoint, const Vector3& axis, float degrees) {
  const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the point, then the node itself by the same amount. A node at x = 3
  // turned 180 degrees about the y axis through x = 1 has its offset go from 2 to -2 and lands at
  // x = -1.
  SetPositionAndRotation(worldPoint + turn * (position() - worldPoint), turn * rotation());
}

Vector3 Scenode::lossyScale() const {
  if (!m_Parent) return m_LocalScale;
  // A per-axis product up to the root, computed anew on each call. Rotations between the levels
  // are ignored, so under a rotated parent with uneven scale it is only an approximation.
  return Vector3::Scale(m_Parent->lossyScale(), m_LocalScale);
}

Matrix4x4 Scenode::localToWorldMatrix() const {
  RefreshWorldCache();
  return m_LocalToWorld;
}

Matrix4x4 Scenode::worldToLocalMatrix() const {
  RefreshWorldCache();
  // The inverse is computed on first request and kept until the node is marked stale, so nodes
  // that never need one do not pay for it.
  if (m_WorldCache != WorldCache::Inverse) {
    m_WorldToLocal = m_LocalToWorld.inverse();
    m_WorldCache = WorldCache::Inverse;
  }
  return m_WorldToLocal;
}

Vector3 Scenode::TransformPoint(const Vector3& local) const {
  return localToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Scenode::InverseTransformPoint(const Vector3& world) const {
  return worldToLocalMatrix().MultiplyPoint3x4(world);
}

}  // namespace vg::engine
