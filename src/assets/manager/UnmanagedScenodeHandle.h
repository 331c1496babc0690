#pragma once
// One instance of a scene-object template that no pool tracks: the caller owns it and gives it
// back with Release, which destroys the instance and releases the load. No use count and no
// download-centre offer. Main thread only.
//
//   auto handle = UnmanagedScenodeHandle::Create("fx/boom", [](const auto& node) { ... }, {});
//   ...
//   handle->Release();
//
// Dropping the last reference without Release gives the load back but leaves a delivered
// instance alone.

#include <functional>
#include <memory>
#include <string>

#include "assets/loader/IAssetHandle.h"
#include "assets/manager/AssetPool.h"

namespace vg::assets {

class UnmanagedScenodeHandle final
    : public std::enable_shared_from_this<UnmanagedScenodeHandle> {
  struct Token {};

 public:
  using GetCallback = std::function<void(const engine::Ref<engine::Scenode>&)>;

  // Loads through AssetManager::LoadAssetAsyncByUnmanaged<Scenode>; onGet receives the instance
  // (none when the template made none), onFailed the operation's exception.
  static std::shared_ptr<UnmanagedScenodeHandle> Create(std::string assetKey, GetCallback onGet,
                                                        FailedCallback onFailed);

  UnmanagedScenodeHandle(Token, GetCallback onGet, FailedCallback onFailed);
  ~UnmanagedScenodeHandle();
  UnmanagedScenodeHandle(const UnmanagedScenodeHandle&) = delete;
  UnmanagedScenodeHandle& operator=(const UnmanagedScenodeHandle&) = delete;

  const engine::Ref<engine::Scenode>& Result() const { return _instance; }
  // The instance exists and is not destroyed.
  bool IsDone() const { return static_cast<bool>(_instance); }
  // The first call destroys the instance and releases the load; later calls do nothing.
  void Release();
  bool IsReleased() const { return _released; }

 private:
  void OnLoaded();

  std::shared_ptr<IAssetHandle> _assetHandle;
  engine::Ref<engine::Scenode> _instance;
  bool _released = false;
  GetCallback _onGet;
  FailedCallback _onFailed;
};

}  // namespace vg::assets
