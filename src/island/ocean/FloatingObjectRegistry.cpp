/*
 * Keeps the objects the wave jobs run over in dense arrays that share one index. Changes are
 * queued rather than applied at once: MarkDirty adds an object to the queue, and
 * UpdateDirtyObjects later completes the job chain and works through the entries. Two maps lead
 * from a component's id to its node's id and from there to the index, so an object destroyed in
 * the meantime can still be removed. Queued changes wait until Init has run, and Cleanup leaves
 * the registry ready for another Init.
 */
#include "island/ocean/FloatingObjectRegistry.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "island/ocean/BuoyantObject.h"

namespace vg::island {

namespace {

// A zeroed array of `capacity` entries holding the old entries that fit; the old one is freed.
template <class T>
void Regrow(engine::NativeArray<T>& array, int capacity) {
  engine::NativeArray<T> grown(capacity, engine::Allocator::Persistent);
  if (array.isCreated()) {
    engine::NativeArray<T>::Copy(array, grown, std::min(array.length(), capacity));
    array.Dispose();
  }
  array = grown;
}

// entry[index] = entry[last]
template <class T>
void MoveLastInto(engine::NativeArray<T>& array, int index, int last) {
  array[index] = array[last];
}

}  // namespace

FloatingObjectRegistry::FloatingObjectRegistry(engine::Runtime& /*runtime*/) {}

FloatingObjectRegistry::~FloatingObjectRegistry() { Cleanup(); }

FloatingObjectRegistry* FloatingObjectRegistry::Current() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime ? &runtime->Extension<FloatingObjectRegistry>() : nullptr;
}

FloatingObjectRegistry* FloatingObjectRegistry::Find() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<FloatingObjectRegistry>() : nullptr;
}

void FloatingObjectRegistry::Init(int capacity) {
  if (initialized()) return;
  m_Transforms = engine::TransformAccessArray(capacity);
  m_InstanceIdIndices = engine::NativeArray<int>(capacity, engine::Allocator::Persistent);
  m_LocalPositions = engine::NativeArray<engine::Vector3>(capacity, engine::Allocator::Persistent);
  m_Positions = engine::NativeArray<engine::Vector3>(capacity, engine::Allocator::Persistent);
  m_ObjectIndices.reserve(static_cast<std::size_t>(capacity));
  m_ObjectToTransformIds.reserve(static_cast<std::size_t>(capacity));
  m_Pins.reserve(static_cast<std::size_t>(capacity));
}

void FloatingObjectRegistry::Cleanup() {
  // The jobs have to finish before the arrays they run over are disposed.
  Complete();
  if (m_Transforms.isCreated()) m_Transforms.Dispose();
  m_InstanceIdIndices.Dispose();
  m_LocalPositions.Dispose();
  m_Positions.Dispose();
  m_ObjectIndices.clear();
  m_ObjectToTransformIds.clear();
  m_Pins.clear();
  // The dirty set keeps its entries: they are added once the registry is initialised again.
}

void FloatingObjectRegistry::Complete() {
  m_Handle.Complete();
  m_Handle = engine::JobHandle();
}

bool FloatingObjectRegistry::IsRegistered(const BuoyantObject& target) const {
  const engine::Scenode* node = target.node();
  return node != nullptr && m_ObjectIndices.contains(node->GetInstanceID());
}

void FloatingObjectRegistry::MarkDirty(BuoyantObject& target) {
  // The flag, not the list, says whether an object is waiting. Marking, unmarking and marking
  // again leaves two entries; the first one handled clears the flag and the second is skipped.
  if (target.m_InDirtySet) return;
  target.m_InDirtySet = true;
  m_DirtyObjects.emplace_back(&target);
}

void FloatingObjectRegistry::Unmark(BuoyantObject& target) {
  // The entry stays in the list and is skipped: taking it out would cost a search per change.
  target.m_InDirtySet = false;
}

int FloatingObjectRegistry::dirtyCount() const {
  return static_cast<int>(std::count_if(m_DirtyObjects.begin(), m_DirtyObjects.end(),
                                        [](const engine::Ref<BuoyantObject>& entry) {
                                          const BuoyantObject* object = entry.Get();
                                          // A destroyed object's entry counts, since its
                                          // registration may still have to be dropped; an unmarked
                                          // one does not.
                                          return object == nullptr || object->m_InDirtySet;
                                        }));
}

void FloatingObjectRegistry::UpdateDirtyObjects() {
  // Before Init the queue is left as it is, so objects marked early are added by the first update
  // after it.
  if (!initialized()) return;
  // The loop below can move entries and replace whole arrays, which must not happen under running
  // jobs.
  Complete();
  for (const engine::Ref<BuoyantObject>& entry : m_DirtyObjects) {
    BuoyantObject* object = entry.Get();
    if (object == nullptr) {  // destroyed: its registration goes, if it has one
      RemoveTarget(entry.GetInstanceID());
      continue;
    }
    if (!object->m_InDirtySet) continue;  // taken out again, or handled by an earlier entry
    object->m_InDirtySet = false;
    // The object's state now decides, not its state when marked: one that has been disabled since
    // is removed, which does nothing if it was never added.
    if (object->isActiveAndEnabled() && object->node() != nullptr) {
      AddOrUpdateTarget(*object);
    } else {
      RemoveTarget(object->GetInstanceID());
    }
  }
  m_DirtyObjects.clear();
}

// Gives -1 when either lookup finds nothing.
int FloatingObjectRegistry::IndexOf(engine::InstanceId component) const {
  const auto transform = m_ObjectToTransformIds.find(component);
  if (transform == m_ObjectToTransformIds.end()) return -1;
  const auto index = m_ObjectIndices.find(transform->second);
  return index == m_ObjectIndices.end() ? -1 : index->second;
}

void FloatingObjectRegistry::AddOrUpdateTarget(BuoyantObject& target) {
  engine::Scenode* node = target.node();
  const engine::InstanceId transformId = node->GetInstanceID();
  int index = 0;
  if (const auto found = m_ObjectIndices.find(transformId); found != m_ObjectIndices.end()) {
    index = found->second;
  } else {
    index = m_Transforms.length();
    // The new index equals the current length, so room has to be made before the arrays are
    // written at it.
    ResizeIfNecessary(index);
    m_Transforms.Add(node);
    m_Pins.push_back(engine::Ref<engine::Scenode>(node).Pin());
    m_InstanceIdIndices[index] = transformId;
    m_ObjectIndices.emplace(transformId, index);
    m_ObjectToTransformIds[target.GetInstanceID()] = transformId;
  }
  // Reached for known nodes too, so marking a registered object again is enough to pass on a new
  // centre of mass.
  m_LocalPositions[index] = target.centerOfMass();
}

// Fills the gap with the last entry so the arrays stay dense. With five entries and index 1, entry
// 4 moves to 1, the length becomes 4 and the moved node's index is set to 1. When the last entry
// itself goes, index 4 is not below the new length 4, so its id is not put back into the map.
void FloatingObjectRegistry::RemoveTarget(engine::InstanceId component) {
  const auto link = m_ObjectToTransformIds.find(component);
  if (link == m_ObjectToTransformIds.end()) return;
  const engine::InstanceId transformId = link->second;
  m_ObjectToTransformIds.erase(link);
  const auto found = m_ObjectIndices.find(transformId);
  if (found == m_ObjectIndices.end()) return;
  const int index = found->second;
  // Taken before the removal below shortens the list.
  const int last = m_Transforms.length() - 1;
  m_Transforms.RemoveAtSwapBack(index);
  MoveLastInto(m_LocalPositions, index, last);
  MoveLastInto(m_Positions, index, last);
  MoveLastInto(m_InstanceIdIndices, index, last);
  m_Pins[static_cast<std::size_t>(index)] = std::move(m_Pins.back());
  m_Pins.pop_back();
  m_ObjectIndices.erase(found);
  if (index < m_Transforms.length()) m_ObjectIndices[m_InstanceIdIndices[index]] = index;
}

void FloatingObjectRegistry::ResizeIfNecessary(int index) {
  const int capacity = m_Transforms.capacity();
  if (index < capacity) return;
  // Doubling starts from at least 1: capacity 0 grows to 2, and 8 to 16.
  const int grown = std::max(1, capacity) * 2;
  m_Transforms.SetCapacity(grown);
  Regrow(m_InstanceIdIndices, grown);
  Regrow(m_LocalPositions, grown);
  Regrow(m_Positions, grown);
  m_Pins.reserve(static_cast<std::size_t>(grown));
}

}  // namespace vg::island
