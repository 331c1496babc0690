/*
 * Hands out holder objects for one raw file and takes them back for reuse. Get pops an idle holder
 * or, when none waits, makes sure a load exists and lets WhenDone lead to CompleteRaw, which reads
 * the file and wraps it in a new holder through Create. Recycled holders go back on the _caches
 * stack until Release or ShrinkPool destroys them. The use count follows gets and recycles, while
 * the total count follows holders made and dropped.
 */
#include "assets/manager/RawAssetPool.h"

#include "assets/loader/QexLoadHandles.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {

using CompleteFn = void (AssetPoolBase::*)(const std::shared_ptr<IAssetHandle>&,
                                           const std::shared_ptr<PoolGetRequest>&);

RawAssetPool::RawAssetPool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader)
    : AssetPool<RawObject>(std::move(assetKey), std::move(loader)) {}

RawAssetPool::~RawAssetPool() = default;

std::int32_t RawAssetPool::ActiveCnt() const { return TotalCount() - IdleCount(); }

void RawAssetPool::Get(const std::shared_ptr<PoolGetRequest>& request) {
  IncreaseUseCount();
  UpdateLastUseTime();
  if (!_caches.empty()) {
    engine::Ref<RawObject> idle = std::move(_caches.back());
    _caches.pop_back();
    // A holder destroyed while idle still takes up a stack entry. It leaves the total here and the
    // request receives none; no load is started for it.
    if (!idle) DecreaseTotalCount();
    InvokeOnGet(idle, request);
    return;
  }
  if (!_handle || !_handle->IsValid()) {
    try {
      _handle = _loader->LoadRawAssetAsync(_assetKey);
    } catch (...) {
      // Takes back the use added at the top, since this request ends in a failure and will not be
      // followed by a recycle.
      DecreaseUseCount();
      if (request) request->Fail(std::current_exception());
      return;
    }
    // A new operation must not serve the previous one's content: CompleteRaw reads the file only
    // while _text is null. Holders already handed out keep their own shared references.
    _text.reset();
    _bytes.reset();
    // No raw package: neither delivered nor failed (the loader has logged it).
    if (!_handle) return;
  }
  WhenDone(request, static_cast<CompleteFn>(&RawAssetPool::CompleteRaw));
}

void RawAssetPool::CompleteRaw(const std::shared_ptr<IAssetHandle>& operation,
                               const std::shared_ptr<PoolGetRequest>& request) {
  if (operation->Status() != AssetLoadStatus::Succeeded) {
    HandleOnFailed(operation, request);
    return;
  }
  std::string path;
  if (auto raw = std::dynamic_pointer_cast<QexRawLoadHandle>(operation)) {
    path = raw->GetRawFilePath();
    // Read once per load; every holder shares them.
    if (!_text) {
      _text = std::make_shared<const std::string>(raw->GetRawFileText());
      _bytes = std::make_shared<const RawObject::Bytes>(raw->GetRawFileData());
    }
  }
  // For an operation of another handle type the path stays empty, and RawObject turns null text or
  // bytes into empty ones.
  InvokeOnGet(Create(std::move(path), _text, _bytes), request);
}

engine::Ref<RawObject> RawAssetPool::Create(std::string path,
                                            std::shared_ptr<const std::string> text,
                                            std::shared_ptr<const RawObject::Bytes> bytes) {
  engine::Ref<RawObject> holder = engine::Object::Create<RawObject>();
  // The name must be set first, because the next line moves path away.
  holder->SetName(path);
  holder->Set(std::move(path), std::move(text), std::move(bytes));
  IncreaseTotalCount();
  return holder;
}

void RawAssetPool::InvokeOnGet(const engine::Ref<RawObject>& obj,
                               const std::shared_ptr<PoolGetRequest>& request) {
  if (request) request->Deliver(obj);
}

void RawAssetPool::Recycle(const engine::Ref<engine::Object>& asset,
                           const ObjectCallback& onRecycle) {
  DecreaseUseCount();
  engine::Ref<RawObject> holder = asset.As<RawObject>();
  if (!holder) return;
  if (onRecycle) onRecycle(asset);
  _caches.push_back(std::move(holder));
}

// Puts the holder back on the stack without lowering the use count, unlike Recycle.
void RawAssetPool::RecycleLateDelivered(const engine::Ref<engine::Object>& asset) {
  engine::Ref<RawObject> holder = asset.As<RawObject>();
  if (holder) _caches.push_back(std::move(holder));
}

void RawAssetPool::DestroyIdle(std::int64_t* bytes) {
  for (auto& idle : _caches) {
    if (RawObject* holder = idle.Get()) {
      if (bytes) *bytes += engine::RuntimeMemory::SizeOf(holder);
      engine::Object::Destroy(holder);
    }
    // Entries whose holder is already gone count too, since Create added them. With a total of 5
    // and 3 idle entries, the total ends at 2, the active ones.
    DecreaseTotalCount();
  }
  _caches.clear();
}

void RawAssetPool::Release() {
  if (!CanRelease()) return;
  if (const std::int32_t active = ActiveCnt(); active > 0) {
    core::GLog::Warning("RawAssetPool has active count " + std::to_string(active));
  }
  DestroyIdle(nullptr);
  ReleaseOperation();
  _text.reset();
  _bytes.reset();
}

std::int64_t RawAssetPool::ShrinkPool() {
  std::int64_t bytes = 0;
  DestroyIdle(&bytes);
  return bytes;
}

}  // namespace vg::assets
