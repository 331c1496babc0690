#include "assets/scenes/SceneManager.h"

#include <cstdint>
#include <exception>

#include "assets/loader/QexLoadHandles.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/render/QualitySettings.h"

namespace vg::assets {

namespace {

using core::GLog;
using engine::LoadSceneMode;

// What the scene loading keeps for one runtime. Created on first use: it then subscribes to the
// engine's scene-loaded notification and registers its reset routine.
class SceneLoadingState final : public engine::RuntimeExtension {
 public:
  explicit SceneLoadingState(engine::Runtime& runtime) : m_Runtime(runtime) {
    m_OnSceneLoaded = engine::Event<engine::Scene, LoadSceneMode>::Handler(
        [](engine::Scene scene, LoadSceneMode mode) { AnnounceSceneLoaded(scene, mode); });
    runtime.Scenes().sceneLoaded().Add(m_OnSceneLoaded);
    // Scene handles survive a game reset: the routine ends at once and resets nothing.
    m_ResetRoutine = core::GameManager::ResetCallback([] { return engine::Routine(); });
    core::GameManager::AddApplicationReset(m_ResetRoutine);
  }

  ~SceneLoadingState() override {
    m_Runtime.Scenes().sceneLoaded().Remove(m_OnSceneLoaded);
    core::GameManager::RemoveApplicationReset(m_ResetRoutine);
  }

  static SceneLoadingState& Get() {
    return engine::Runtime::Current().Extension<SceneLoadingState>();
  }

  // Completion callbacks hold this token's weak side: one that arrives after the state has gone
  // (its runtime shut down) is dropped.
  std::weak_ptr<void> Token() const { return m_Token; }

  bool isPreloading = false;
  std::shared_ptr<QexSceneLoadHandle> mainSceneHandle;
  std::shared_ptr<QexSceneLoadHandle> curSceneHandle;
  // Switches whose scene is still loading. The asset manager's completion callback holds its
  // handle weakly, so the handle is kept here until it is done.
  std::vector<std::shared_ptr<QexSceneLoadHandle>> pendingSwitches;
  // Tells a preload's callbacks whether a newer preload has replaced it.
  std::uint64_t preloadGeneration = 0;

 private:
  static void AnnounceSceneLoaded(engine::Scene scene, LoadSceneMode mode) {
    if (mode != LoadSceneMode::Additive) return;
    // A listener's exception would otherwise end the engine's notification for everyone else.
    try {
      core::Messenger::Broadcast<std::string>(SceneManager::kSceneLoadedMessage, scene.name());
    } catch (const std::exception& e) {
      GLog::ErrorFormat("[SceneManager] {0} listener failed: {1}", SceneManager::kSceneLoadedMessage,
                        e.what());
    }
  }

  engine::Runtime& m_Runtime;
  std::shared_ptr<char> m_Token = std::make_shared<char>();
  engine::Event<engine::Scene, LoadSceneMode>::Handler m_OnSceneLoaded;
  core::GameManager::ResetCallback m_ResetRoutine;
};

using SceneLoaded = std::function<void(SceneLoadingState&, std::shared_ptr<QexSceneLoadHandle>)>;

// Loads the scene at `key` with no failure callback; `onLoaded` runs when it has succeeded (maybe
// before this returns). The result is kept only when it is a scene handle.
std::shared_ptr<QexSceneLoadHandle> LoadScene(SceneLoadingState& state, const std::string& key,
                                              LoadSceneMode mode, SceneLoaded onLoaded) {
  auto onSucceed = [token = state.Token(), owner = &state,
                    onLoaded = std::move(onLoaded)](const std::shared_ptr<IAssetHandle>& handle) {
    if (token.expired()) return;
    onLoaded(*owner, std::dynamic_pointer_cast<QexSceneLoadHandle>(handle));
  };
  try {
    return std::dynamic_pointer_cast<QexSceneLoadHandle>(
        AssetManager::LoadSceneAssetAsync(key, mode, std::move(onSucceed), {}));
  } catch (const std::exception& e) {
    // Without a loader (or a default package) the load cannot start; it counts as a failed load.
    GLog::ErrorFormat("[SceneManager] Load scene {0} failed: {1}", key, e.what());
    return nullptr;
  }
}

void SetLoadingPriority(engine::ThreadPriority priority, int uploadTimeSlice) {
  engine::Application::SetBackgroundLoadingPriority(priority);
  engine::QualitySettings::SetAsyncUploadTimeSlice(uploadTimeSlice);
}

float PercentOf(const std::shared_ptr<QexSceneLoadHandle>& handle) {
  return handle ? handle->PercentComplete() : 0.0f;
}

}  // namespace

void SceneManager::PreloadScenes(const std::vector<std::string>& paths, Callback callback) {
  SceneLoadingState& state = SceneLoadingState::Get();
  if (paths.size() != 2) {
    if (callback) callback();
    return;
  }
  SetLoadingPriority(engine::ThreadPriority::High, kPreloadUploadTimeSlice);
  const std::uint64_t generation = ++state.preloadGeneration;
  const std::string additiveKey = paths[1];

  auto onAdditiveLoaded = [generation, callback](SceneLoadingState& owner,
                                                 std::shared_ptr<QexSceneLoadHandle> handle) {
    // A load that finished inside the load call has not been stored yet.
    if (owner.preloadGeneration == generation && handle) owner.curSceneHandle = std::move(handle);
    SetLoadingPriority(engine::ThreadPriority::Low, kIdleUploadTimeSlice);
    owner.isPreloading = false;
    if (callback) callback();
  };
  auto onMainLoaded = [generation, additiveKey, onAdditiveLoaded](
                          SceneLoadingState& owner, std::shared_ptr<QexSceneLoadHandle> handle) {
    if (owner.preloadGeneration == generation && handle) owner.mainSceneHandle = std::move(handle);
    // Stored at once, before the additive scene has loaded.
    auto additive = LoadScene(owner, additiveKey, LoadSceneMode::Additive, onAdditiveLoaded);
    if (owner.preloadGeneration == generation && additive) owner.curSceneHandle = std::move(additive);
  };

  auto main = LoadScene(state, paths[0], LoadSceneMode::Single, onMainLoaded);
  if (state.preloadGeneration == generation) state.mainSceneHandle = std::move(main);
}

bool SceneManager::SwitchScene(const std::string& key, const std::string& sceneName,
                               Callback callback) {
  SceneLoadingState& state = SceneLoadingState::Get();
  if (!state.curSceneHandle) {
    GLog::WarningFormat("[SceneManager] SwitchScene to {0}: no additive scene has been loaded yet",
                        sceneName);
    return false;
  }
  const std::shared_ptr<engine::SceneLoadOperation> previous = state.curSceneHandle->coreHandle();
  if (previous && previous->SceneName() == sceneName) return false;

  auto onLoaded = [previous, callback](SceneLoadingState& owner,
                                       std::shared_ptr<QexSceneLoadHandle> handle) {
    std::erase(owner.pendingSwitches, handle);
    if (handle && handle->coreHandle()) {
      engine::Runtime::Current().Scenes().SetActiveScene(handle->coreHandle()->GetScene());
    }
    if (previous) {
      previous->UnloadScene();
      previous->Release();
    }
    owner.curSceneHandle = std::move(handle);
    if (callback) callback();
  };
  auto handle = LoadScene(state, key, LoadSceneMode::Additive, std::move(onLoaded));
  // Failed switches call back nowhere; they are dropped here, at the next switch.
  std::erase_if(state.pendingSwitches, [](const auto& pending) { return pending->IsDone(); });
  if (handle && !handle->IsDone()) state.pendingSwitches.push_back(std::move(handle));
  return true;
}

std::string SceneManager::CurenetSceneName() {
  SceneLoadingState::Get();  // a use like any other: later additive loads are announced
  return engine::Runtime::Current().Scenes().GetActiveScene().name();
}

bool SceneManager::isPreloading() { return SceneLoadingState::Get().isPreloading; }

float SceneManager::progress() {
  const SceneLoadingState& state = SceneLoadingState::Get();
  return (PercentOf(state.mainSceneHandle) + PercentOf(state.curSceneHandle)) * 0.5f;
}

engine::Event<std::string, std::string>& SceneManager::activeSceneChanged() {
  // A use like any other while a runtime runs.
  if (engine::Runtime::TryCurrent() != nullptr) SceneLoadingState::Get();
  // Process-wide, like the other events scripts subscribe to: a script state that closes after
  // its runtime has gone still finds the event to unsubscribe from.
  static engine::Event<std::string, std::string> event;
  return event;
}

std::shared_ptr<QexSceneLoadHandle> SceneManager::mainSceneHandle() {
  return SceneLoadingState::Get().mainSceneHandle;
}

std::shared_ptr<QexSceneLoadHandle> SceneManager::curSceneHandle() {
  return SceneLoadingState::Get().curSceneHandle;
}

}  // namespace vg::assets
