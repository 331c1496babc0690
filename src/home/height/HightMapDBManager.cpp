/*
 * Loads the height map asset once per runtime and keeps it for height queries. The first
 * GetInstance builds the manager and starts the asynchronous load; OnDataLoadCompleted then stores
 * the map, has its heights computed and runs the one waiting callback. `_isReqLoad` and
 * `_isLoaded` tell apart not requested, pending and loaded, and initHeightMapData picks its branch
 * from them.
 */
#include "home/height/HightMapDBManager.h"

#include <exception>
#include <string>
#include <utility>

#include "assets/manager/AssetManager.h"
#include "core/runtime/PerRuntime.h"
#include "engine/log/Logger.h"

namespace vg::home {

namespace {

class HeightMapState final : public core::PerRuntime<HeightMapState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance.reset(); }

  std::unique_ptr<HightMapDBManager> instance;
};

}  // namespace

HightMapDBManager& HightMapDBManager::GetInstance() {
  HeightMapState& state = HeightMapState::Get();
  if (!state.instance) {
    state.instance = std::make_unique<HightMapDBManager>();
    // The instance is stored before the load starts, so a GetInstance call made during the load
    // finds it instead of building a second one.
    state.instance->initHeightMapData(nullptr);
  }
  return *state.instance;
}

void HightMapDBManager::initHeightMapData(std::function<void()> loadCompleteCall) {
  if (_isReqLoad) {
    if (_isLoaded) {
      if (loadCompleteCall) loadCompleteCall();
    } else {
      _loadCompleteInitCall = std::move(loadCompleteCall);
    }
    return;
  }
  // Stored before the request, so a load that completes within the call still finds its callback.
  _loadCompleteInitCall = std::move(loadCompleteCall);
  _isReqLoad = true;
  // The instance lives as long as its runtime, and so do the asset manager's pools.
  _dataHandle = assets::AssetManager::LoadAssetAsync<HeightMapData>(
      kHeightMapKey, [this](const auto& handle) { OnDataLoadCompleted(handle->Result()); },
      [](std::exception_ptr error) {
        std::string what = "unknown error";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        engine::Debug::LogError("[HightMapDBManager] loading " + std::string(kHeightMapKey) +
                                " failed: " + what);
      });
}

void HightMapDBManager::OnDataLoadCompleted(const engine::Ref<HeightMapData>& asset) {
  _isLoaded = true;
  _heightMap = asset;
  _heightMapRaw = asset.Get();
  _heightMapPin = asset.Pin();
  // The heights are computed before the callback runs, so the code it wakes can already query
  // them.
  if (_heightMapRaw != nullptr) _heightMapRaw->LoadFromAsset();
  if (std::function<void()> call = std::exchange(_loadCompleteInitCall, nullptr)) call();
}

}  // namespace vg::home
