#include "assets/memory/MemorySystem.h"

#include <string>

#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"

namespace vg::assets {

static_assert(MemorySystem::GoName == RuntimeMemorySystemMono::kGameObjectName);

void MemorySystem::Init(const MemoryStartUp& memoryStartUp, core::GameManager& gameManager) {
  if (!_runtimeMemorySystemMono) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(std::string(GoName));
    node->SetParent(gameManager.node(), true);
    RuntimeMemorySystemMono* mono = node->AddComponent<RuntimeMemorySystemMono>();
    _runtimeMemorySystemMono = mono;
    mono->Configure(memoryStartUp);
    mono->SetThreshold(memoryStartUp.LightGCThresholdRate(), memoryStartUp.NormalGCThresholdRate(),
                       memoryStartUp.HardGCThresholdRate());
    node->DontDestroyOnLoad();
    core::GLog::Debug("[MemorySystem] HotUpdateConfig deferred load started");
    mono->StartRoutine(mono->LoadHotUpdateConfigDeferred());
  }
  checkIntervalTime = memoryStartUp.CheckIntervalTime();
}

void MemorySystem::OnUpdate() {
  RuntimeMemorySystemMono* mono = _runtimeMemorySystemMono.Get();
  if (mono != nullptr && mono->IsLifecycleSuspended()) return;
  _deltaTime += engine::Time::deltaTime();
  if (_deltaTime < static_cast<float>(checkIntervalTime)) return;
  if (mono == nullptr) {
    _deltaTime = 0.0f;
    return;
  }
  // A blocked check (another clean running, draining, ...) is asked again next frame.
  if (mono->DoGC()) _deltaTime = 0.0f;
}

void MemorySystem::OnPause(bool pauseStatus) {
  RuntimeMemorySystemMono* mono = _runtimeMemorySystemMono.Get();
  if (mono == nullptr) return;
  if (pauseStatus) {
    mono->SuspendForBackground();
  } else {
    mono->ResumeFromBackground();
  }
}

void MemorySystem::OnDestroyed() {
  if (RuntimeMemorySystemMono* mono = _runtimeMemorySystemMono.Get()) {
    engine::Object::Destroy(mono->node());
  }
  _runtimeMemorySystemMono = nullptr;
  core::SystemBase::OnDestroyed();
}

}  // namespace vg::assets
