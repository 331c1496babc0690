// Script-facing members of the asset loading: AssetManager, the handles it gives out, the scene
// loading, BundleDefine.BUNDLE_DIR and the loader-manager registry.
//
// Handles are not engine objects, so each kind is a shared handle of the binding layer
// (binding/SharedHandle.h): PoolAssetHandle (every pooled load), UnmanagedScenodeHandle, AssetHandle
// (the loader's handles; a scene load's also has RegistCompleteHandle and coreHandle),
// SceneLoadOperation (a scene handle's coreHandle) and AssetException (what failure callbacks
// receive; AssetManager.TryOpenDownloadCenter takes it back). Members are read as properties
// (handle.Result, handle.IsDone) or called as methods (handle:Recycle()).
//
// Static members that are properties in the asset classes are functions here, as for the other
// classes of the binding layer: AssetManager.IsInitialized(), SceneManager.progress(),
// BundleDefine.BUNDLE_DIR() and BundleDefine.SetBUNDLE_DIR(folder).
//
// Lua callbacks run guarded: a Lua error is written to the engine's exception log and the load
// goes on (a pool delivering to several handles must reach all of them).

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/loader/BundleDefine.h"
#include "assets/loader/PatchNotPreparedException.h"
#include "assets/loader/QexLoadHandles.h"
#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "assets/manager/SkeletonGraphic.h"
#include "assets/manager/TrimPools.h"
#include "assets/scenes/SceneManager.h"
#include "engine/packages/PackageAssets.h"
#include "scripting/binding/Lua.h"
#include "ui/windows/UIView.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

using assets::AssetManager;
using assets::IAssetHandle;
using assets::PoolAssetHandleBase;
using assets::UnmanagedScenodeHandle;
using engine::Scenode;
using PoolHandle = std::shared_ptr<PoolAssetHandleBase>;
using UnmanagedHandle = std::shared_ptr<UnmanagedScenodeHandle>;
using AssetHandle = std::shared_ptr<IAssetHandle>;
using SceneOperation = std::shared_ptr<engine::SceneLoadOperation>;

// Failures reach Lua as an AssetException userdata holding the exception.
struct ExceptionBox {
  // Shares ownership of the exception, so it stays readable for as long as a script keeps the
  // userdata, long after the failed load has ended. Push makes no box for a null pointer, and the
  // members below that rethrow depend on that.
  std::exception_ptr exception;
};

// The registry of the loader managers: a token that reaches the current runtime's registry on
// every call, so a script that keeps it never holds a registry that has gone.
struct LoaderMgrToken {};

// Lets bound functions and Lua callbacks use std::exception_ptr directly in their signatures, with
// the box as a detail of the crossing. The specialization must stay ahead of the code that uses
// it, because C++ requires it to be declared before its first implicit instantiation.
template <>
struct LuaType<std::exception_ptr> {
  static void Push(lua_State* L, const std::exception_ptr& v) {
    // No exception becomes nil rather than an empty box, so scripts can test for it and a box
    // always has something to rethrow.
    if (!v) {
      lua_pushnil(L);
      return;
    }
    LuaType<std::shared_ptr<ExceptionBox>>::Push(L, std::make_shared<ExceptionBox>(ExceptionBox{v}));
  }
  static bool Is(lua_State* L, int i) { return LuaType<std::shared_ptr<ExceptionBox>>::Is(L, i); }
  static std::exception_ptr Check(lua_State* L, int i) {
    auto box = LuaType<std::shared_ptr<ExceptionBox>>::Check(L, i);
    // The reverse of Push: an empty handle turns back into a null exception_ptr, which callers
    // such as InvokeOnFailed have to handle.
    return box ? box->exception : nullptr;
  }
};

// ---- Guarded Lua callbacks ----

namespace {

// Runs the call at once and turns a std::exception into a log entry. The callbacks wrapped below
// run inside the asset code's own loops, where an escaping exception would cut off the handles
// still waiting.
template <class Fn>
void CallGuarded(const Fn& call) {
  try {
    call();
  } catch (const std::exception& error) {
    LogHandlerFailure(error);
  }
}

// The object behind a handle's `self`; a method taken from a handle and called without one is an
// argument error.
template <class P>
auto& Live(const P& self) {
  // Works for each shared handle kind in this file and returns the object itself, so accessors can
  // be written in one line. The recycle and release functions of the pool, unmanaged and loader
  // handles skip it on purpose and ignore a nil self.
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return *self;
}

// T only selects the typed callback the asset manager expects. The typed handle converts to the
// common PoolHandle when fn is called, so scripts see one handle class whether a node, a material
// or a text was loaded.
template <class T>
AssetManager::GetCallback<T> OnGet(LuaFunction<void(PoolHandle)> fn) {
  // A missing Lua function gives an empty callback, not a wrapper around nothing, so the receiver
  // can still tell that none was given.
  if (!fn) return {};
  // Captures fn by value, because the load may finish long after this function has returned; the
  // copy keeps the Lua function referenced until then.
  return [fn](const std::shared_ptr<assets::PoolAssetHandle<T>>& handle) {
    CallGuarded([&] { fn(handle); });
  };
}

// Serves both the failure arguments of the load functions and the _onFailed property. The
// exception reaches Lua as an AssetException through the LuaType specialization above.
assets::FailedCallback OnFailed(LuaFunction<void(std::exception_ptr)> fn) {
  if (!fn) return {};
  return [fn](std::exception_ptr exception) { CallGuarded([&] { fn(exception); }); };
}

// For callbacks without arguments: completion of scene work, and the failure side of the loads
// that report no exception.
std::function<void()> OnDone(LuaFunction<void()> fn) {
  if (!fn) return {};
  return [fn] { CallGuarded([&] { fn(); }); };
}

// Counterpart of OnGet for the loader's own handles, which already share one interface and need no
// conversion.
AssetManager::UnmanagedCallback OnHandle(LuaFunction<void(AssetHandle)> fn) {
  if (!fn) return {};
  return [fn](const AssetHandle& handle) { CallGuarded([&] { fn(handle); }); };
}

// ---- PoolAssetHandle ----

void Recycle(const PoolHandle& self) {
  // A nil handle is ignored, so script cleanup can call this without first checking that a load
  // was ever started.
  if (self) self->Recycle();
}
void RecycleWith(const PoolHandle& self, LuaFunction<void(engine::Ref<engine::Object>)> onRecycled) {
  // With a nil handle the callback is not called either, so a script cannot count on onRecycled as
  // a completion signal. A nil callback falls back to the plain recycle.
  if (!self) return;
  if (!onRecycled) {
    self->Recycle();
    return;
  }
  // Captures the Lua function by reference, which holds only because the callback is meant to run
  // before Recycle returns. If recycling ever became deferred, this would have to capture by value
  // as OnGet does.
  self->Recycle([&onRecycled](const engine::Ref<engine::Object>& object) {
    CallGuarded([&] { onRecycled(object); });
  });
}
// Returned as a reference to the base Object whatever the pool holds, which is why one Result
// property can serve each kind of pooled load.
engine::Ref<engine::Object> PoolResult(const PoolHandle& self) { return Live(self).ResultObject(); }
bool PoolIsDone(const PoolHandle& self) { return Live(self).IsDone(); }
// Crosses as the plain integer of the status enumeration, to be compared with the values bound as
// AssetLoadStatus.
int PoolStatus(const PoolHandle& self) { return static_cast<int>(Live(self).Status()); }
std::string PoolSubAssetKey(const PoolHandle& self) { return Live(self).subAssetKey; }
void SetPoolSubAssetKey(const PoolHandle& self, const std::string& key) { Live(self).subAssetKey = key; }
// _onFailed reads as a function that calls the handle's failure callback (nil without one), and
// takes a Lua function or nil.
int InvokeOnFailed(lua_State* L) {
  // The handle is the closure's upvalue, set by PoolOnFailed, so argument 1 is the exception and
  // not self. Scripts call the result as handle._onFailed(exception).
  PoolHandle self = LuaType<PoolHandle>::Check(L, lua_upvalueindex(1));
  std::exception_ptr exception = LuaType<std::exception_ptr>::Check(L, 1);
  // Failure callbacks may rethrow what they get; they never get nothing.
  if (!exception) exception = std::make_exception_ptr(std::runtime_error("failure raised by a script"));
  // Tested again at call time, because the callback may have been cleared after the script
  // obtained this function.
  if (self && self->_onFailed) self->_onFailed(exception);
  return 0;
}
int PoolOnFailed(lua_State* L) {
  // The handle returned by Check is a temporary that ends with this statement. The reference stays
  // valid because the userdata at stack index 1 holds its own share for the length of the call.
  const PoolAssetHandleBase& self = Live(LuaType<PoolHandle>::Check(L, 1));
  if (!self._onFailed) {
    lua_pushnil(L);
    return 1;
  }
  // Copies the handle into the closure, which does two things: the function keeps the handle
  // alive, and it runs whichever callback is set when it is called, not the one set when it was
  // read.
  lua_pushvalue(L, 1);
  lua_pushcclosure(L, &Protect<&InvokeOnFailed>, 1);
  return 1;
}
void SetPoolOnFailed(const PoolHandle& self, LuaFunction<void(std::exception_ptr)> onFailed) {
  // Assigning nil gives an empty callback through OnFailed, after which reading the property
  // returns nil again.
  Live(self)._onFailed = OnFailed(std::move(onFailed));
}

// ---- UnmanagedScenodeHandle ----

void UnmanagedRelease(const UnmanagedHandle& self) {
  // Ignores a nil self like Recycle, whereas Result and IsDone below raise an argument error for
  // it.
  if (self) self->Release();
}
engine::Ref<Scenode> UnmanagedResult(const UnmanagedHandle& self) { return Live(self).Result(); }
bool UnmanagedIsDone(const UnmanagedHandle& self) { return Live(self).IsDone(); }

// ---- AssetHandle (the loader's handles) ----

bool HandleIsValid(const AssetHandle& self) { return Live(self).IsValid(); }
bool HandleIsDone(const AssetHandle& self) { return Live(self).IsDone(); }
int HandleStatus(const AssetHandle& self) { return static_cast<int>(Live(self).Status()); }
void HandleRelease(const AssetHandle& self) {
  if (self) self->Release();
}
// Returns the loaded asset as a base Object reference; HandleScenode is the matching accessor for
// handles that produce a node.
engine::Ref<engine::Object> HandleAsset(const AssetHandle& self) { return Live(self).GetAssetObject(); }
engine::Ref<Scenode> HandleScenode(const AssetHandle& self) { return Live(self).GetScenode(); }
float HandlePercentComplete(const AssetHandle& self) {
  // Only the Qex handles know a real fraction. Others report 0 until done and 1 afterwards, so a
  // progress bar jumps instead of moving. Live has already refused a nil self, which is why the
  // next line may use self directly.
  auto* qex = dynamic_cast<assets::QexBaseLoadHandle*>(&Live(self));
  return qex ? qex->PercentComplete() : (self->IsDone() ? 1.0f : 0.0f);
}
void HandleRegistCompleteHandle(const AssetHandle& self, LuaFunction<void()> complete) {
  // A nil function still results in a call, with an empty std::function as the argument.
  Live(self).RegistCompleteHandle(OnDone(std::move(complete)));
}
// A scene handle's package operation; nil for other handles.
SceneOperation HandleCoreHandle(const AssetHandle& self) {
  // Scene handles are recognised by their dynamic type, so a script can read coreHandle on any
  // loader handle and test the result for nil.
  auto* scene = dynamic_cast<assets::QexSceneLoadHandle*>(&Live(self));
  return scene ? scene->coreHandle() : nullptr;
}

// ---- SceneLoadOperation ----

std::string OperationSceneName(const SceneOperation& self) { return Live(self).SceneName(); }
bool OperationIsDone(const SceneOperation& self) { return Live(self).IsDone(); }
bool OperationIsValid(const SceneOperation& self) { return Live(self).IsValid(); }
float OperationProgress(const SceneOperation& self) { return Live(self).Progress(); }
std::string OperationError(const SceneOperation& self) { return Live(self).Error(); }
bool OperationUnloadScene(const SceneOperation& self) { return Live(self).UnloadScene(); }
// Raises an argument error for a nil self, unlike Release on the other handle kinds, so scripts
// must check the operation before releasing it.
void OperationRelease(const SceneOperation& self) { Live(self).Release(); }

// ---- AssetException ----

std::string ExceptionMessage(const std::shared_ptr<ExceptionBox>& self) {
  try {
    // Rethrowing is the only standard way to look inside an exception_ptr. The pointer must not be
    // null, which Push ensures by sending nil instead of an empty box.
    std::rethrow_exception(Live(self).exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  // Reached when the stored exception does not derive from std::exception and so has no message to
  // offer.
  return "unknown exception";
}
// The getter is a template argument, so PatchName and AssetKey share this one body. Any other kind
// of exception gives an empty optional, and the text is copied out before the handler ends, so the
// result does not depend on the exception object.
template <const std::string& (assets::PatchNotPreparedException::*Field)() const>
std::optional<std::string> PatchField(const std::shared_ptr<ExceptionBox>& self) {
  try {
    std::rethrow_exception(Live(self).exception);
  } catch (const assets::PatchNotPreparedException& e) {
    return (e.*Field)();
  } catch (...) {
  }
  return std::nullopt;
}
bool IsPatchNotPrepared(const std::shared_ptr<ExceptionBox>& self) {
  // Tests whether a value is present, not what it contains, so a patch exception with an empty
  // name still counts as one.
  return PatchField<&assets::PatchNotPreparedException::PatchName>(self).has_value();
}

// ---- AssetLoaderMgr ----

std::shared_ptr<LoaderMgrToken> LoaderMgrIns() { return std::make_shared<LoaderMgrToken>(); }
// The token is left unnamed because it carries no state. Ins() is looked up on each call, and the
// two functions below follow the same pattern.
void LoaderMgrRegist(const std::shared_ptr<LoaderMgrToken>&) { assets::AssetLoaderMgr::Ins().Regist(); }
void LoaderMgrUnloadUnusedAssets(const std::shared_ptr<LoaderMgrToken>&) {
  assets::AssetLoaderMgr::Ins().UnloadUnusedAssets();
}
void LoaderMgrCalculate(const std::shared_ptr<LoaderMgrToken>&) {
  assets::AssetLoaderMgr::Ins().CalculateTotalAssetsMemorySize();
}

}  // namespace

// ---- AssetManager's static members ----

namespace {

void Init(int type) { AssetManager::Init(static_cast<assets::AssetManagerLoaderType>(type)); }
bool TryGetPoolCount(const std::string& poolKey, std::int32_t& useCount, std::int32_t& totalCount) {
  return AssetManager::TryGetPoolCount(poolKey, useCount, totalCount);
}

// The handle is returned straight away and also delivered to onGet, so a script can either wait
// for the callback or keep the handle and poll IsDone. The Opt parameters stand for arguments a
// script may leave out.
PoolHandle GetPoolScenode(const std::string& assetKey, Opt<LuaFunction<void(PoolHandle)>> onGet,
                          Opt<LuaFunction<void(std::exception_ptr)>> onFailed,
                          Opt<bool> useQualityKey) {
  return AssetManager::GetPoolScenode(assetKey, OnGet<Scenode>(onGet.get()),
                                      OnFailed(onFailed.get()), useQualityKey.get());
}
// Shares the Lua name GetPoolScenode with the function above; the second argument tells them
// apart, a parent node here and a callback there. The C++ names differ because the binding takes
// function addresses as template arguments, where an overloaded name would be ambiguous.
PoolHandle GetPoolScenodeUnder(const std::string& assetKey, Scenode* parent,
                               Opt<LuaFunction<void(PoolHandle)>> onGet,
                               Opt<LuaFunction<void(std::exception_ptr)>> onFailed,
                               Opt<bool> useQualityKey) {
  return AssetManager::GetPoolScenode(assetKey, parent, OnGet<Scenode>(onGet.get()),
                                      OnFailed(onFailed.get()), useQualityKey.get());
}

PoolHandle LoadRawAssetAsync(const std::string& assetKey, Opt<LuaFunction<void(PoolHandle)>> onGet,
                             Opt<LuaFunction<void(std::exception_ptr)>> onFailed) {
  return AssetManager::LoadRawAssetAsync(assetKey, OnGet<assets::RawObject>(onGet.get()),
                                         OnFailed(onFailed.get()));
}

// The failure callback of this load and of LoadSceneAssetAsync takes no exception, so it is
// wrapped by OnDone and not by OnFailed.
AssetHandle InstantiateAsync(const std::string& assetKey, Scenode* parent,
                             Opt<LuaFunction<void(AssetHandle)>> onSucceed, Opt<LuaFunction<void()>> onFailed,
                             Opt<bool> useQualityKey) {
  return AssetManager::InstantiateAsync(assetKey, parent, OnHandle(onSucceed.get()),
                                        OnDone(onFailed.get()), useQualityKey.get());
}

AssetHandle LoadSceneAssetAsync(const std::string& scene, int loadMode,
                                Opt<LuaFunction<void(AssetHandle)>> onSucceed,
                                Opt<LuaFunction<void()>> onFailed) {
  // Only the exact value of Additive selects additive loading. Any other integer, even one outside
  // the enumeration, becomes Single, so no invalid mode reaches the asset manager.
  const auto mode = loadMode == static_cast<int>(engine::LoadSceneMode::Additive)
                        ? engine::LoadSceneMode::Additive
                        : engine::LoadSceneMode::Single;
  return AssetManager::LoadSceneAssetAsync(scene, mode, OnHandle(onSucceed.get()),
                                           OnDone(onFailed.get()));
}

// Unlike OnGet, this passes the node itself to Lua. The script has to keep the handle returned by
// GetUnmanagedScenode if it wants to call Release later.
UnmanagedScenodeHandle::GetCallback OnUnmanagedGet(LuaFunction<void(engine::Ref<Scenode>)> fn) {
  if (!fn) return {};
  return [fn](const engine::Ref<Scenode>& node) { CallGuarded([&] { fn(node); }); };
}
UnmanagedHandle GetUnmanagedScenode(const std::string& assetKey,
                                    Opt<LuaFunction<void(engine::Ref<Scenode>)>> onGet,
                                    Opt<LuaFunction<void(std::exception_ptr)>> onFailed,
                                    Opt<bool> useQualityKey) {
  return AssetManager::GetUnmanagedScenode(assetKey, OnUnmanagedGet(onGet.get()),
                                           OnFailed(onFailed.get()),
                                           useQualityKey.get());
}
// The variant with a parent, bound under the same Lua name as GetUnmanagedScenode and
// distinguished by its second argument.
UnmanagedHandle GetUnmanagedScenodeUnder(const std::string& assetKey, Scenode* parent,
                                         Opt<LuaFunction<void(engine::Ref<Scenode>)>> onGet,
                                         Opt<LuaFunction<void(std::exception_ptr)>> onFailed,
                                         Opt<bool> useQualityKey) {
  return AssetManager::GetUnmanagedScenode(assetKey, parent, OnUnmanagedGet(onGet.get()),
                                           OnFailed(onFailed.get()),
                                           useQualityKey.get());
}

// TrimPools(targetBytes, maxUnknownSizePoolReleaseCount) -> table of the result's counters.
LuaTable TrimPools(lua_State* L, std::int64_t targetBytes, std::int32_t maxUnknownSizePoolReleaseCount) {
  // The trim runs to its end before the table is made, so the table is a snapshot: later trims do
  // not change one a script has kept.
  const assets::PoolTrimResult result =
      AssetManager::TrimPools(assets::PoolTrimRequest(targetBytes, maxUnknownSizePoolReleaseCount));
  lua_newtable(L);
  // The reference keeps the new table alive once it is popped, so the fields below can be set
  // without leaving it on the stack.
  LuaTable table(LuaRef(L, -1));
  lua_pop(L, 1);
  table.Set("RequestedBytes", result.RequestedBytes);
  table.Set("EstimatedReleasedBytes", result.EstimatedReleasedBytes);
  table.Set("ScannedPoolCount", result.ScannedPoolCount);
  table.Set("CandidatePoolCount", result.CandidatePoolCount);
  table.Set("ShrunkPoolCount", result.ShrunkPoolCount);
  table.Set("ReleasedPoolCount", result.ReleasedPoolCount);
  table.Set("UnknownSizeReleasedPoolCount", result.UnknownSizeReleasedPoolCount);
  table.Set("SkippedUnknownSizePoolCount", result.SkippedUnknownSizePoolCount);
  table.Set("FailedPoolCount", result.FailedPoolCount);
  // TargetMet and HasAnyRelease are computed by methods of the result. They are stored as plain
  // booleans, so scripts read them as fields, without call brackets.
  table.Set("TargetMet", result.TargetMet());
  table.Set("HasAnyRelease", result.HasAnyRelease());
  return table;
}
bool ShrinkPool(std::int64_t needFreeMemoSize) { return AssetManager::ShrinkPool(needFreeMemoSize); }

bool CheckLocationValid(const std::string& location) { return AssetManager::CheckLocationValid(location); }
bool IsPackageReady(const std::string& name) { return AssetManager::IsPackageReady(name); }
std::int32_t GetScenodePoolCount(const std::string& key) { return AssetManager::GetScenodePoolCount(key); }
bool CheckPatchPrepared(const std::string& key) { return AssetManager::CheckPatchPrepared(key); }
std::string QueryPkgGroupName(const std::string& key) { return AssetManager::QueryPkgGroupName(key); }
bool IsPatchBelongToApp(const std::string& name) { return AssetManager::IsPatchBelongToApp(name); }
// Takes back what a failure callback was given: LuaType unwraps the AssetException userdata to the
// exception_ptr it was made from, so the asset manager sees the original exception type.
void TryOpenDownloadCenter(std::exception_ptr exception) { AssetManager::TryOpenDownloadCenter(exception); }

PoolHandle LoadAsynUIScenode(const std::string& key, Scenode* parent,
                             Opt<LuaFunction<void(engine::Ref<Scenode>, int)>> callback,
                             Opt<LuaFunction<void(int, std::string, std::string)>> errorCallback) {
  // The two callbacks here have argument lists that none of the shared wrappers cover, so they are
  // built in place with the same rules: the function is copied into the lambda, the call is
  // guarded, and a missing function leaves the std::function empty.
  AssetManager::UiScenodeCallback onLoaded;
  if (auto fn = callback.get()) {
    onLoaded = [fn](const engine::Ref<Scenode>& node, int canvasType) {
      CallGuarded([&] { fn(node, canvasType); });
    };
  }
  AssetManager::UiErrorCallback onError;
  if (auto fn = errorCallback.get()) {
    // Lua receives the arguments in this order: the error code as an integer, then the patch, then
    // the asset key.
    onError = [fn](int code, const std::string& patch, const std::string& assetKey) {
      CallGuarded([&] { fn(code, patch, assetKey); });
    };
  }
  return AssetManager::LoadAsynUIScenode(key, parent, std::move(onLoaded), std::move(onError));
}

// The completion callback carries no arguments, so the returned handle is a script's only way to
// the loaded asset's status and to Recycle.
PoolHandle LoadSkelvaneAsync(assets::SkeletonGraphic* target, const std::string& address,
                             bool isReset, Opt<LuaFunction<void()>> onComplete,
                             Opt<LuaFunction<void(std::exception_ptr)>> onError) {
  return AssetManager::LoadSkelvaneAsync(target, address, isReset, OnDone(onComplete.get()),
                                         OnFailed(onError.get()));
}
PoolHandle LoadMaterialAsync(const std::string& address, Opt<LuaFunction<void(PoolHandle)>> onComplete,
                             Opt<LuaFunction<void(std::exception_ptr)>> onError) {
  return AssetManager::LoadMaterialAsync(address, OnGet<engine::Material>(onComplete.get()),
                                         OnFailed(onError.get()));
}
PoolHandle LoadWaterSettingsAndSetupAsync(const std::string& address,
                                          Opt<LuaFunction<void(PoolHandle)>> onComplete,
                                          Opt<LuaFunction<void(std::exception_ptr)>> onError) {
  // The callback is typed for the base Object, so a script receives the settings asset without a
  // more specific type.
  return AssetManager::LoadWaterSettingsAndSetupAsync(
      address, OnGet<engine::Object>(onComplete.get()), OnFailed(onError.get()));
}
// Takes no failure callback. A script that needs to notice a failure can read Status on the
// returned handle or set its _onFailed.
PoolHandle LoadTextAssetAsync(const std::string& address, Opt<LuaFunction<void(PoolHandle)>> onComplete) {
  return AssetManager::LoadTextAssetAsync(address, OnGet<engine::TextAsset>(onComplete.get()));
}

PoolHandle GetUiPoolScenode(const std::string& assetKey, Opt<LuaFunction<void(PoolHandle)>> onGet,
                            Opt<LuaFunction<void(std::exception_ptr)>> onFailed) {
  return AssetManager::GetUiPoolScenode(assetKey, OnGet<Scenode>(onGet.get()),
                                        OnFailed(onFailed.get()));
}
// The variant with a parent, chosen by the second argument in the same way as GetPoolScenodeUnder.
PoolHandle GetUiPoolScenodeUnder(const std::string& assetKey, Scenode* parent,
                                 Opt<LuaFunction<void(PoolHandle)>> onGet,
                                 Opt<LuaFunction<void(std::exception_ptr)>> onFailed) {
  return AssetManager::GetUiPoolScenode(assetKey, parent, OnGet<Scenode>(onGet.get()),
                                        OnFailed(onFailed.get()));
}
bool HasUiPool(const std::string& key) { return AssetManager::HasUiPool(key); }
// Success is the return value, and the four figures come back through the references.
// GetUiScenodePoolsInternal below reads the same figures for each pool.
bool TryGetUiPoolDiagnostics(const std::string& key, std::int32_t& useCount, std::int32_t& totalCount,
                             std::int32_t& idleCount, std::int64_t& singleInstanceBytes) {
  return AssetManager::TryGetUiPoolDiagnostics(key, useCount, totalCount, idleCount,
                                               singleInstanceBytes);
}
// The UI pools as a table: asset key -> {UseCount, TotalCount, IdleCount, SingleInstanceBytes}.
LuaTable GetUiScenodePoolsInternal(lua_State* L) {
  // The outer table is referenced and popped before the loop, so each row starts from the stack
  // the function was called with.
  lua_newtable(L);
  LuaTable pools(LuaRef(L, -1));
  lua_pop(L, 1);
  for (const auto& entry : AssetManager::GetUiScenodePoolsInternal()) {
    const std::string& key = entry.first;
    std::int32_t use = 0, total = 0, idle = 0;
    std::int64_t bytes = 0;
    // A pool whose figures cannot be read is left out altogether, so a row that is present has all
    // four values and a script need not expect half-filled ones.
    if (!AssetManager::TryGetUiPoolDiagnostics(key, use, total, idle, bytes)) continue;
    lua_newtable(L);
    LuaTable row(LuaRef(L, -1));
    // Popping each row as soon as it is referenced keeps the stack depth constant, however many
    // pools there are.
    lua_pop(L, 1);
    row.Set("UseCount", use);
    row.Set("TotalCount", total);
    row.Set("IdleCount", idle);
    row.Set("SingleInstanceBytes", bytes);
    // Rows hold copied numbers, not live views of the pools, so a script has to call the function
    // again to see changes.
    pools.Set(key, row);
  }
  return pools;
}

// ---- SceneManager ----

// PreloadScenes(paths, callback): paths is a list of strings (nil for none).
void PreloadScenes(Opt<std::vector<std::string>> list, Opt<LuaFunction<void()>> callback) {
  // The callback goes through OnDone, so a Lua error in it is logged and does not reach the scene
  // manager.
  assets::SceneManager::PreloadScenes(list.get(), OnDone(callback.get()));
}
bool SwitchScene(const std::string& key, const std::string& sceneName, Opt<LuaFunction<void()>> callback) {
  return assets::SceneManager::SwitchScene(key, sceneName, OnDone(callback.get()));
}

// ---- BundleDefine ----

std::string BundleDir() { return assets::BundleDefine::BUNDLE_DIR(); }
void SetBundleDir(const std::string& folder) { assets::BundleDefine::SetBUNDLE_DIR(folder); }

// Returns the text by value, so the string a script gets does not depend on the asset staying
// loaded.
std::string TextOf(const engine::TextAsset* self) { return self->text(); }

}  // namespace

void BindAssetTypes() {
  // Bound on the untyped base, which is why one class covers each pooled load. Recycle has two
  // forms, with and without a callback, and _onFailed is a custom property because its getter
  // builds a closure on the raw Lua stack.
  BindSharedHandle<PoolAssetHandleBase>("PoolAssetHandle")
      .Property<&PoolResult>("Result")
      .Property<&PoolIsDone>("IsDone")
      .Property<&PoolStatus>("Status")
      .Property<&PoolSubAssetKey, &SetPoolSubAssetKey>("subAssetKey")
      .CustomProperty<&PoolOnFailed, BindFunction<&SetPoolOnFailed>()>("_onFailed")
      .Method<&RecycleWith, &Recycle>("Recycle");
  BindSharedHandle<UnmanagedScenodeHandle>("UnmanagedScenodeHandle")
      .Property<&UnmanagedResult>("Result")
      .Property<&UnmanagedIsDone>("IsDone")
      .Method<&UnmanagedRelease>("Release");
  // Bound on the interface of the loader's handles. PercentComplete and coreHandle look at the
  // dynamic type behind it, so they can be read on any handle but give full answers only for the
  // kinds that support them.
  BindSharedHandle<IAssetHandle>("AssetHandle")
      .Property<&HandleIsValid>("IsValid")
      .Property<&HandleIsDone>("IsDone")
      .Property<&HandleStatus>("Status")
      .Property<&HandlePercentComplete>("PercentComplete")
      .Property<&HandleCoreHandle>("coreHandle")
      .Method<&HandleRelease>("Release")
      .Method<&HandleAsset>("GetAssetObject")
      .Method<&HandleScenode>("GetScenode")
      .Method<&HandleRegistCompleteHandle>("RegistCompleteHandle");
  BindSharedHandle<engine::SceneLoadOperation>("SceneLoadOperation")
      .Property<&OperationSceneName>("SceneName")
      .Property<&OperationIsDone>("IsDone")
      .Property<&OperationIsValid>("IsValid")
      .Property<&OperationProgress>("Progress")
      .Property<&OperationError>("Error")
      .Method<&OperationUnloadScene>("UnloadScene")
      .Method<&OperationRelease>("Release");
  // Has no constructor, so scripts can pass on the exceptions they receive but cannot make their
  // own. PatchName and AssetKey have a value only when IsPatchNotPrepared is true.
  BindSharedHandle<ExceptionBox>("AssetException")
      .Property<&ExceptionMessage>("Message")
      .Property<&IsPatchNotPrepared>("IsPatchNotPrepared")
      .Property<&PatchField<&assets::PatchNotPreparedException::PatchName>>("PatchName")
      .Property<&PatchField<&assets::PatchNotPreparedException::AssetKey>>("AssetKey");
  // Ins is a static function and the rest are methods, so a script writes
  // AssetLoaderMgr.Ins():Regist().
  BindSharedHandle<LoaderMgrToken>("AssetLoaderMgr")
      .Static<&LoaderMgrIns>("Ins")
      .Method<&LoaderMgrRegist>("Regist")
      .Method<&LoaderMgrUnloadUnusedAssets>("UnloadUnusedAssets")
      .Method<&LoaderMgrCalculate>("CalculateTotalAssetsMemorySize");

  BindEnum<assets::AssetManagerLoaderType>(
      "AssetManagerLoaderType", {{"Addressable", assets::AssetManagerLoaderType::Addressable},
                                 {"QexAsset", assets::AssetManagerLoaderType::QexAsset}});
  BindEnum<AssetManager::ELoadErrorCode>(
      "ELoadErrorCode", {{"PkgGroupNotFound", AssetManager::ELoadErrorCode::PkgGroupNotFound},
                         {"Other", AssetManager::ELoadErrorCode::Other}});
  BindEnum<assets::AssetLoadStatus>("AssetLoadStatus",
                                    {{"None", assets::AssetLoadStatus::None},
                                     {"Succeeded", assets::AssetLoadStatus::Succeeded},
                                     {"Failed", assets::AssetLoadStatus::Failed}});
  BindEnum<engine::LoadSceneMode>("LoadSceneMode", {{"Single", engine::LoadSceneMode::Single},
                                                    {"Additive", engine::LoadSceneMode::Additive}});

  // Entries with two functions are overloads that share a Lua name: one takes a parent as its
  // second argument, the other does not. Functions whose arguments include callbacks go through
  // the wrappers above, so that those callbacks run guarded.
  BindClass<AssetManager>("AssetManager")
      .Static<&Init>("Init")
      .Static<&AssetManager::DebugString>("DebugString")
      .Static<&TryGetPoolCount>("TryGetPoolCount")
      .Static<&AssetManager::Clear>("Clear")
      .Static<&GetPoolScenode, &GetPoolScenodeUnder>("GetPoolScenode")
      .Static<&LoadRawAssetAsync>("LoadRawAssetAsync")
      .Static<&InstantiateAsync>("InstantiateAsync")
      .Static<&LoadSceneAssetAsync>("LoadSceneAssetAsync")
      .Static<&GetUnmanagedScenode, &GetUnmanagedScenodeUnder>("GetUnmanagedScenode")
      .Static<&TrimPools>("TrimPools")
      .Static<&ShrinkPool>("ShrinkPool")
      .Static<&AssetManager::UnloadUnusedAssets>("UnloadUnusedAssets")
      .Static<&CheckLocationValid>("CheckLocationValid")
      .Static<&IsPackageReady>("IsPackageReady")
      .Static<&GetScenodePoolCount>("GetScenodePoolCount")
      .Static<&CheckPatchPrepared>("CheckPatchPrepared")
      .Static<&QueryPkgGroupName>("QueryPkgGroupName")
      .Static<&IsPatchBelongToApp>("IsPatchBelongToApp")
      .Static<&TryOpenDownloadCenter>("TryOpenDownloadCenter")
      .Static<&LoadAsynUIScenode>("LoadAsynUIScenode")
      .Static<&LoadSkelvaneAsync>("LoadSkelvaneAsync")
      .Static<&LoadMaterialAsync>("LoadMaterialAsync")
      .Static<&LoadWaterSettingsAndSetupAsync>("LoadWaterSettingsAndSetupAsync")
      .Static<&LoadTextAssetAsync>("LoadTextAssetAsync")
      .Static<&GetUiPoolScenode, &GetUiPoolScenodeUnder>("GetUiPoolScenode")
      .Static<&AssetManager::GetUiPoolCount>("GetUiPoolCount")
      .Static<&AssetManager::GetCrossDomainSameAssetKeyCount>("GetCrossDomainSameAssetKeyCount")
      .Static<&HasUiPool>("HasUiPool")
      .Static<&TryGetUiPoolDiagnostics>("TryGetUiPoolDiagnostics")
      .Static<&AssetManager::UnloadUnusedUiPools>("UnloadUnusedUiPools")
      .Static<&GetUiScenodePoolsInternal>("GetUiScenodePoolsInternal")
      .Static<&AssetManager::IsInitialized>("IsInitialized");

  // PreloadScenes and SwitchScene use wrappers for their callbacks, the state queries are bound
  // directly, and activeSceneChanged is exposed as an event that scripts can subscribe to.
  BindClass<assets::SceneManager>("SceneManager")
      .Static<&PreloadScenes>("PreloadScenes")
      .Static<&SwitchScene>("SwitchScene")
      .Static<&assets::SceneManager::CurenetSceneName>("CurenetSceneName")
      .Static<&assets::SceneManager::isPreloading>("isPreloading")
      .Static<&assets::SceneManager::progress>("progress")
      .StaticEvent<&assets::SceneManager::activeSceneChanged>("activeSceneChanged");

  BindClass<assets::BundleDefine>("BundleDefine")
      .Static<&BundleDir>("BUNDLE_DIR")
      .Static<&SetBundleDir>("SetBUNDLE_DIR");


  // What text loads deliver.
  BindClass<engine::TextAsset, engine::Object>("TextAsset").Property<&TextOf>("text");
}

void InstallCanvasTypeProbe() {
  // Passes the knowledge of window components into the asset manager as a function, so the manager
  // itself need not know UIView. The lambda captures nothing, so it can stay installed without any
  // lifetime to look after.
  AssetManager::SetCanvasTypeProbe([](Scenode& node) -> std::optional<int> {
    // The type is passed on as an integer; a node without a UIView gives an empty optional, which
    // keeps "not a window" distinct from canvas type 0.
    if (const ui::UIView* view = node.GetComponent<ui::UIView>()) return static_cast<int>(view->CanvasType());
    return std::nullopt;
  });
}

}  // namespace vg::scripting
