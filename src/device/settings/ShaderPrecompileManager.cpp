/*
 * Loads shader variant collections by address, a limited number at a time, and warms them up. A
 * path goes from pendingLoadQueue to loadingSvcList, then as a target through compileQueue, and
 * enters compiledSvcList when its warm-up is started. Each finished load triggers compiling and
 * then starts the next pending load. With isStepFrame set, a routine warms one target and then
 * carries the queue on; otherwise the queue is drained in one call. m_Generation ties load reports
 * to the current round, so those from before a ClearQueue are not queued.
 */
#include "device/settings/ShaderPrecompileManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/log/GLog.h"
#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/Scenode.h"

namespace vg::device {

namespace {

// Held as a runtime extension, so each engine runtime has its own manager.
struct ShaderPrecompileState final : engine::RuntimeExtension {
  explicit ShaderPrecompileState(engine::Runtime&) {}
  engine::Ref<ShaderPrecompileManager> instance;
};

std::string ErrorMessage(const std::exception_ptr& error) {
  return error ? engine::DescribeException(error) : "unknown error";
}

}  // namespace

ShaderPrecompileManager* ShaderPrecompileManager::Instance() {
  auto& state = engine::Runtime::Current().Extension<ShaderPrecompileState>();
  // When the kept reference no longer yields an object, a new node and component are made below.
  if (ShaderPrecompileManager* live = state.instance.Get()) return live;
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("ShaderPrecompileManager");
  node->DontDestroyOnLoad();
  state.instance = engine::Ref<ShaderPrecompileManager>(node->AddComponent<ShaderPrecompileManager>());
  return state.instance.Get();
}

// Sees waiting targets only. One taken out for warm-up is covered by compiledSvcList, which
// TriggerCompile fills at that moment.
bool ShaderPrecompileManager::InCompileQueue(const std::string& address) const {
  return std::any_of(compileQueue.begin(), compileQueue.end(),
                     [&](const Target& target) { return target && target->address == address; });
}

void ShaderPrecompileManager::AddSvcToQueue(const std::string& svcPath) {
  if (!isPreCompiled) {
    core::GLog::Debug("shader预编译未打开");
    return;
  }
  if (svcPath.empty()) {
    engine::Debug::LogWarning("尝试添加空的 SVC 路径到队列");
    return;
  }
  // The checks from here on cover each stage a path can be in, so a duplicate takes no second
  // slot. A path whose load failed is in none of them and can be added again.
  if (compiledSvcList.count(svcPath)) {
    core::GLog::Debug("SVC 已编译完成，跳过: " + svcPath);
    return;
  }
  if (loadingSvcList.count(svcPath)) {
    core::GLog::Debug("SVC 正在加载中，跳过: " + svcPath);
    return;
  }
  if (std::find(pendingLoadQueue.begin(), pendingLoadQueue.end(), svcPath) != pendingLoadQueue.end()) {
    core::GLog::Debug("SVC 已在待加载队列中，跳过: " + svcPath);
    return;
  }
  if (InCompileQueue(svcPath)) {
    core::GLog::Debug("SVC 已在编译队列中，跳过: " + svcPath);
    return;
  }
  core::GLog::DebugFormat("已添加 SVC 路径到队列: {0}, 待加载队列长度: {1}", svcPath,
                          pendingLoadQueue.size() + 1);
  if (_currentLoadingCount < _maxConcurrentLoads) {
    // Count and set change before StartLoad, because a load may report before it returns and both
    // handlers ignore an address missing from loadingSvcList. With a limit of 2, a third path
    // waits in pendingLoadQueue.
    ++_currentLoadingCount;
    loadingSvcList.insert(svcPath);
    StartLoad(svcPath);
  } else {
    pendingLoadQueue.push_back(svcPath);
  }
}

void ShaderPrecompileManager::AddSvcListToQueue(const std::vector<std::string>& svcPaths) {
  if (!isPreCompiled) {
    core::GLog::Debug("shader预编译未打开");
    return;
  }
  if (svcPaths.empty()) {
    engine::Debug::LogWarning("尝试添加空的 SVC 路径列表到队列");
    return;
  }
  // An empty or duplicate path is skipped on its own; the rest still go in.
  for (const std::string& path : svcPaths) AddSvcToQueue(path);
}

bool ShaderPrecompileManager::IsProcessing() const {
  return _isProcessing || _currentLoadingCount > 0 || !pendingLoadQueue.empty() ||
         !compileQueue.empty();
}

// Loads under way and a running stepped warm-up are not counted, so 0 does not mean idle;
// IsProcessing covers them.
int ShaderPrecompileManager::GetQueueCount() const {
  return static_cast<int>(pendingLoadQueue.size() + compileQueue.size());
}

void ShaderPrecompileManager::StartLoad(const std::string& address) {
  const std::uint64_t generation = m_Generation;
  // The callbacks go through this reference because the manager may be gone when the load reports.
  engine::Ref<ShaderPrecompileManager> self(this);
  const auto& loads = DeviceAssetLoads::Current();
  PooledAssetPtr handle;
  try {
    // Thrown inside the try, so a missing loader takes the failure path and frees the slot the
    // caller counted.
    if (!loads.loadShaderVariants) throw std::runtime_error("no asset loads installed");
    handle = loads.loadShaderVariants(
        address,
        [self, address, generation](const PooledAssetPtr& delivered) {
          if (ShaderPrecompileManager* live = self.Get()) {
            live->OnLoadCompleted(address, generation, delivered);
          }
        },
        [self, address, generation](const std::exception_ptr& error) {
          if (ShaderPrecompileManager* live = self.Get()) live->OnLoadFailed(address, generation, error);
        });
  } catch (...) {
    OnLoadFailed(address, generation, std::current_exception());
    return;
  }
  // A load that reported before returning is no longer under way.
  if (handle && generation == m_Generation && loadingSvcList.count(address)) {
    // Kept so that ClearQueue can recycle a load still under way.
    m_LoadingHandles[address] = handle;
  }
}

void ShaderPrecompileManager::OnLoadCompleted(const std::string& address, std::uint64_t generation,
                                              const PooledAssetPtr& handle) {
  if (generation != m_Generation || !loadingSvcList.count(address)) {
    // Cleared while it loaded: the queues no longer want it.
    if (handle) handle->Recycle();
    // The count stays untouched: ClearQueue has already set it to 0, and another decrement would
    // let more loads run than the limit.
    return;
  }
  --_currentLoadingCount;
  loadingSvcList.erase(address);
  m_LoadingHandles.erase(address);
  if (handle && handle->Status() == PooledLoadStatus::Succeeded) {
    auto target = std::make_shared<ShaderCompileTargetInfo>();
    target->address = address;
    // From here the target carries the handle. CompleteTarget gives it back after the warm-up, or
    // ClearQueue does if the target is still waiting.
    target->handle = handle;
    target->data = handle->Result().As<engine::ShaderVariantCollection>();
    compileQueue.push_back(std::move(target));
    core::GLog::DebugFormat("成功加载 SVC: {0}, 编译队列长度: {1}", address, compileQueue.size());
    TriggerCompile();
  } else {
    const PooledLoadStatus status = handle ? handle->Status() : PooledLoadStatus::None;
    core::GLog::DebugFormat("加载 SVC 失败: {0}, 状态: {1}", address, PooledLoadStatusName(status));
    if (handle) handle->Recycle();
  }
  StartNextLoad();
}

// StartLoad calls this for an exception too, so a failed start and a failed load release the slot
// in the same way.
void ShaderPrecompileManager::OnLoadFailed(const std::string& address, std::uint64_t generation,
                                           const std::exception_ptr& error) {
  if (generation != m_Generation || !loadingSvcList.count(address)) return;
  engine::Debug::LogError("加载 SVC 失败: " + address + ", 错误: " + ErrorMessage(error));
  --_currentLoadingCount;
  loadingSvcList.erase(address);
  m_LoadingHandles.erase(address);
  StartNextLoad();
}

// Each finished load frees one slot, so starting a single path keeps the loads at the limit while
// paths are waiting.
void ShaderPrecompileManager::StartNextLoad() {
  if (_currentLoadingCount >= _maxConcurrentLoads || pendingLoadQueue.empty()) return;
  std::string address = std::move(pendingLoadQueue.front());
  pendingLoadQueue.pop_front();
  ++_currentLoadingCount;
  loadingSvcList.insert(address);
  StartLoad(address);
}

void ShaderPrecompileManager::TriggerCompile() {
  while (!compileQueue.empty()) {
    if (isStepFrame) {
      // The running routine calls TriggerCompile again when it is done, so the queue is not
      // forgotten.
      if (_isProcessing) return;
      _isProcessing = true;
      Target target = std::move(compileQueue.front());
      compileQueue.pop_front();
      if (target && target->data) {
        // Must precede the move below, which empties target. Marking the path now also makes
        // AddSvcToQueue skip it while it is being warmed up.
        compiledSvcList.insert(target->address);
        StartRoutine(WarmUpRoutine(std::move(target)));
        return;
      }
      _isProcessing = false;
    } else {
      Target target = std::move(compileQueue.front());
      compileQueue.pop_front();
      if (target && target->data) {
        compiledSvcList.insert(target->address);
        // Runs within this call, so the caller waits until all queued collections are warmed up.
        WarmUpNow(target);
      }
    }
  }
}

// The target is taken by value so that the coroutine keeps it alive across the wait.
engine::Routine ShaderPrecompileManager::WarmUpRoutine(Target target) {
  // Lets StopAndClear give the handle back when the routine is stopped and never reaches
  // CompleteTarget.
  m_SteppedTarget = target;
  const double started = engine::Time::realtimeSinceStartupAsDouble();
  if (engine::ShaderVariantCollection* collection = target->data.Get()) collection->WarmUp();
  core::GLog::DebugFormat("{0} Coroutine Shader 预热完成，耗时: {1:F2} 秒, Frame:{2}", target->address,
                          engine::Time::realtimeSinceStartupAsDouble() - started,
                          engine::Time::frameCount());
  // Spreads the work: the next target is started in a later frame.
  co_await engine::NextFrame{};
  // Cleared before TriggerCompile, which would otherwise return at once and leave the queue
  // standing.
  _isProcessing = false;
  // ClearQueue resets _isProcessing without stopping this routine, so a newer routine may have
  // stored its own target here; that one is kept.
  if (m_SteppedTarget == target) m_SteppedTarget.reset();
  CompleteTarget(*target);
  TriggerCompile();
}

void ShaderPrecompileManager::WarmUpNow(const Target& target) {
  if (engine::ShaderVariantCollection* collection = target->data.Get()) collection->WarmUp();
  CompleteTarget(*target);
}

void ShaderPrecompileManager::CompleteTarget(ShaderCompileTargetInfo& target) {
  if (target.handle) {
    target.handle->Recycle();
    // Dropped after Recycle so that the same target cannot give it back twice.
    target.handle.reset();
  }
  target.data = nullptr;
  target.isCompiled = true;
  core::GLog::DebugFormat("SVC 编译完成: {0} , frameCount:{1}", target.address, engine::Time::frameCount());
}

void ShaderPrecompileManager::ClearQueue() {
  for (const Target& target : compileQueue) {
    if (target && target->handle) {
      target->handle->Recycle();
      target->handle.reset();
    }
  }
  for (auto& [address, handle] : m_LoadingHandles) {
    if (handle) handle->Recycle();
  }
  m_LoadingHandles.clear();
  pendingLoadQueue.clear();
  compileQueue.clear();
  // compiledSvcList is not cleared, so paths already handed to warm-up are still skipped after
  // this.
  loadingSvcList.clear();
  _currentLoadingCount = 0;
  _isProcessing = false;
  // The address check alone would not be enough: if a path is queued again after the clear, a late
  // report of its old load would match it. The new number tells the two apart.
  ++m_Generation;
  core::GLog::Debug("已清空 SVC 队列");
}

void ShaderPrecompileManager::StopAndClear() {
  // Routines stop first, so no stepped warm-up resumes after its target has been given back below.
  StopAllRoutines();
  // The stepped warm-up that was stopped during its wait gives its collection back here.
  if (Target target = std::move(m_SteppedTarget)) {
    if (target->handle) {
      target->handle->Recycle();
      target->handle.reset();
    }
    target->data = nullptr;
  }
  ClearQueue();
  core::GLog::Debug("已停止并清空 SVC 处理");
}

}  // namespace vg::device
