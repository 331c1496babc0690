#pragma once
// Warms shader variants up ahead of their first use. The scripts hand over the addresses of
// shader-variant collections; at most two load at a time through the asset manager's pooled
// loads, loaded ones wait in a queue, and the engine warms up one collection per frame (stepped
// mode) or every ready one at once (immediate mode). Each collection goes back to its pool right
// after its warm-up; every address is warmed up at most once per process. Main thread only.
//
// Clearing the queues (ClearQueue, StopAndClear) also gives back the loads still under way and
// a collection whose stepped warm-up was waiting for its next frame; their late reports are
// ignored, so the running-load count never goes below zero.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device/DeviceAssetLoads.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class ShaderVariantCollection;
}

namespace vg::device {

class ShaderPrecompileManager final : public engine::Behaviour {
 public:
  struct ShaderCompileTargetInfo {
    std::string address;
    PooledAssetPtr handle;
    engine::Ref<engine::ShaderVariantCollection> data;
    bool isCompiled = false;
  };

  // Created on first use on a node "ShaderPrecompileManager" kept across scenes (again when
  // that node has been destroyed).
  static ShaderPrecompileManager* Instance();

  void AddSvcToQueue(const std::string& svcPath);
  void AddSvcListToQueue(const std::vector<std::string>& svcPaths);
  // A stepped warm-up is under way, a load runs, or a queue is not empty.
  bool IsProcessing() const;
  // Waiting addresses plus loaded collections waiting for their warm-up.
  int GetQueueCount() const;
  void ClearQueue();
  void StopAndClear();

  bool isPreCompiled = true;
  bool isStepFrame = true;
  std::set<std::string> compiledSvcList;

  // For inspection.
  int currentLoadingCount() const { return _currentLoadingCount; }
  static constexpr int kMaxConcurrentLoads = 2;

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  using Target = std::shared_ptr<ShaderCompileTargetInfo>;

  void StartLoad(const std::string& address);
  void OnLoadCompleted(const std::string& address, std::uint64_t generation,
                       const PooledAssetPtr& handle);
  void OnLoadFailed(const std::string& address, std::uint64_t generation,
                    const std::exception_ptr& error);
  void StartNextLoad();
  void TriggerCompile();
  engine::Routine WarmUpRoutine(Target target);
  void WarmUpNow(const Target& target);
  void CompleteTarget(ShaderCompileTargetInfo& target);
  bool InCompileQueue(const std::string& address) const;

  bool _isProcessing = false;
  int _maxConcurrentLoads = kMaxConcurrentLoads;
  int _currentLoadingCount = 0;
  std::set<std::string> loadingSvcList;
  std::deque<std::string> pendingLoadQueue;
  std::deque<Target> compileQueue;
  // Handles of the loads under way, to give back when the queues are cleared.
  std::map<std::string, PooledAssetPtr> m_LoadingHandles;
  // The target of the stepped warm-up waiting for its next frame.
  Target m_SteppedTarget;
  // Bumped by ClearQueue: reports of loads started before it are ignored.
  std::uint64_t m_Generation = 0;
  bool m_InTrigger = false;
};

}  // namespace vg::device
