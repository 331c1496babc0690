#pragma once
// The state behind GerstnerWavesJobs, one per runtime: the dirty set, the transform list and the
// native arrays the jobs run over (index i is the same object in every array), the maps that
// find an object's index, and the chain's handle. Main thread only; the arrays change only after
// the chain has been completed.
//
// The registered nodes are also pinned (kept in memory) while registered, so that a node
// destroyed at the end of a frame whose chain still runs is never freed under a worker; the jobs
// see it as invalid from its destruction on.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "engine/jobs/TransformAccessArray.h"
#include "engine/loop/Runtime.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"

namespace vg::island {

class BuoyantObject;

class FloatingObjectRegistry final : public engine::RuntimeExtension {
 public:
  explicit FloatingObjectRegistry(engine::Runtime& runtime);
  ~FloatingObjectRegistry() override;

  // The current runtime's registry, created on first use; null without a runtime.
  static FloatingObjectRegistry* Current();
  // The current runtime's registry when it exists (never creates one).
  static FloatingObjectRegistry* Find();

  void Init(int capacity);
  void Cleanup();
  bool initialized() const { return m_Transforms.isCreated(); }

  void MarkDirty(BuoyantObject& target);
  void Unmark(BuoyantObject& target);
  bool IsRegistered(const BuoyantObject& target) const;
  void UpdateDirtyObjects();
  int dirtyCount() const;

  void Complete();

  engine::TransformAccessArray& transforms() { return m_Transforms; }
  engine::NativeArray<engine::Vector3>& localPositions() { return m_LocalPositions; }
  engine::NativeArray<engine::Vector3>& positions() { return m_Positions; }
  engine::NativeArray<int>& instanceIdIndices() { return m_InstanceIdIndices; }
  engine::JobHandle& handle() { return m_Handle; }
  int IndexOf(engine::InstanceId component) const;

 private:
  void AddOrUpdateTarget(BuoyantObject& target);
  void RemoveTarget(engine::InstanceId component);
  void ResizeIfNecessary(int index);

  // Insertion order; an entry whose object has been taken out again (see Unmark) is skipped.
  std::vector<engine::Ref<BuoyantObject>> m_DirtyObjects;
  std::unordered_map<engine::InstanceId, int> m_ObjectIndices;                // transform -> index
  std::unordered_map<engine::InstanceId, engine::InstanceId> m_ObjectToTransformIds;
  engine::TransformAccessArray m_Transforms;
  engine::NativeArray<int> m_InstanceIdIndices;
  engine::NativeArray<engine::Vector3> m_LocalPositions;
  engine::NativeArray<engine::Vector3> m_Positions;
  std::vector<std::shared_ptr<const engine::Object>> m_Pins;  // by index
  engine::JobHandle m_Handle;
};

}  // namespace vg::island
