/*
 * Runs each patch task as one coroutine that waits for a slot, transfers the archive, checks it
 * and unpacks it, with the manager's dictionaries as the only record of what is still wanted. A
 * task owns a DownloadContext stored under its tag, and after each wait the coroutine asks whether
 * that same context is still stored; if not, it was cancelled and it ends quietly. Cancelling
 * therefore never touches the coroutine itself: it marks the context, disposes the running step
 * and erases the entry. Step callbacks are wrapped into actions on a shared queue that Update
 * drains, so Update has to keep running for callers to hear anything.
 */
#include "startup/patch/PatchDownloadManager.h"

#include <filesystem>

#include "core/log/GLog.h"
#include "startup/patch/PatchUnzipTask.h"

namespace vg::startup::KR {

namespace fs = std::filesystem;
using core::GLog;

namespace {
// Shared by all managers in the process, while the count it is compared with belongs to one
// manager.
bool s_concurrentDownloadLimitEnabled = true;
constexpr const char* kPrefix = "[PATCH] [PackageDownloadManger] ";
}  // namespace

void MainThreadActionQueue::Push(std::function<void()> action) {
  std::lock_guard lock(m_Mutex);
  m_Actions.push_back(std::move(action));
}

// Works in rounds: each round takes the whole queue as a batch, and the loop ends only when a
// round finds nothing. An action that pushes another one adds it to the next round of the same
// call, so an action that always pushes again would keep this from returning.
std::size_t MainThreadActionQueue::Drain() {
  std::size_t ran = 0;
  for (;;) {
    // Clearing first means the swap hands an empty vector to m_Actions, so finished actions are
    // not queued a second time.
    m_Batch.clear();
    {
      std::lock_guard lock(m_Mutex);
      if (m_Actions.empty()) return ran;
      m_Batch.swap(m_Actions);
    }
    // The lock is already released here, so an action may call Push without deadlocking and
    // workers are not held up by slow actions.
    for (auto& action : m_Batch) {
      ++ran;
      try {
        action();
      } catch (const std::exception& failure) {
        GLog::Error(std::string("MainThread action error: ") + failure.what() + "\n");
      }
    }
  }
}

void PatchDownloadManager::SetConcurrentDownloadLimitEnabled(bool enabled) {
  s_concurrentDownloadLimitEnabled = enabled;
  GLog::InfoFormat("[PATCH] [PackageDownloadManger] Concurrent download limit enabled: {0}", enabled ? "True" : "False");
}

bool PatchDownloadManager::IsConcurrentDownloadLimitEnabled() { return s_concurrentDownloadLimitEnabled; }

// A coroutine that takes its parameters by value, because it outlives the call that created it. It
// reports through GetResult, and only when cacheResult is true.
engine::Routine PatchDownloadManager::DownloadPatch(std::string taskTag, std::string remoteURL, std::string savePath,
                                                    std::string unpackDir, PatchDownloadConfig downloadCfg,
                                                    PatchDownloadCallback callbackCfg, bool cacheResult) {
  const std::string tag = taskTag;
  // A second start under a running tag leaves the first task, its context and its callbacks
  // untouched.
  if (_downloadDict.count(tag) > 0) {
    GLog::Info(kPrefix + std::string("Download task ") + tag + " is already in progress, skip (no result cached).");
    co_return;
  }
  auto context = std::make_shared<DownloadContext>();
  // Callbacks receive the URL when no tag was given, whereas the dictionaries stay keyed by the
  // tag as passed.
  context->Tag = taskTag.empty() ? remoteURL : taskTag;
  context->Url = remoteURL;
  context->SavePath = savePath;
  context->Callback = std::move(callbackCfg);
  _downloadDict[tag] = context;
  // Drops an outcome left from an earlier run under this tag, so that GetResult cannot hand it out
  // as the outcome of this one.
  _resultDict.erase(tag);

  // Evaluated afresh on each call, so switching the limit off releases waiting tasks at their next
  // check. With a maximum of 3, an active count of 2 lets a task through and 3 makes it wait.
  auto limited = [this] {
    return s_slotsHeldForTests ||
           (s_concurrentDownloadLimitEnabled && _activeDownloadCount >= MAX_CONCURRENT_DOWNLOAD_COUNT);
  };
  if (limited()) {
    GLog::InfoFormat("[PATCH] [PackageDownloadManger] Download task {0} is waiting for an available download slot, active: {1}.",
                     tag, _activeDownloadCount);
  }
  while (limited()) {
    if (!IsCurrentDownloadContext(tag, context)) {
      GLog::Info(kPrefix + std::string("Download task ") + tag + " is cancelled while waiting for slot (no result cached).");
      co_return;
    }
    co_await engine::NextFrame{};
  }
  // The loop tests for cancellation only while still limited. A task cancelled in the same frame
  // in which a slot came free leaves the loop unchecked and is caught here.
  if (!IsCurrentDownloadContext(tag, context)) {
    GLog::Info(kPrefix + std::string("Download task ") + tag + " is cancelled before starting (no result cached).");
    co_return;
  }

  // Transfer, holding a slot.
  std::shared_ptr<DownloadResult2> downloadResult;
  // Nothing is awaited between the last limit check and this call, so on the main thread two
  // waiting tasks cannot both take the last slot.
  AcquireDownloadSlot(*context);
  {
    std::shared_ptr<PatchDownloader> downloader;
    try {
      const auto queue = _actions;
      DownloadCallbackConfig callbacks;
      // IsCanceled is tested when the action runs, not when it is pushed, so a cancel that falls
      // between the two still silences the callback. The context is held by shared pointer and
      // stays valid after its entry is erased.
      callbacks.OnStartDownload = [queue, context](const std::string&, int attempt) {
        queue->Push([context, attempt] {
          if (!context->IsCanceled && context->Callback.OnStartDownload) context->Callback.OnStartDownload(context->Tag, attempt);
        });
      };
      callbacks.OnDownloadProgress = [queue, context](const std::string&, DownloadProgressInfo progress) {
        queue->Push([context, progress] {
          if (!context->IsCanceled && context->Callback.OnDownloadProgress) {
            context->Callback.OnDownloadProgress(context->Tag, progress);
          }
        });
      };
      callbacks.OnDownloadFinished = [queue, context](const std::string&, std::shared_ptr<DownloadResult2> result) {
        queue->Push([context, result] {
          if (!context->IsCanceled && context->Callback.OnDownloadFinished) {
            context->Callback.OnDownloadFinished(context->Tag, result);
          }
        });
      };
      downloader = std::make_shared<PatchDownloader>(remoteURL, savePath, downloadCfg, std::move(callbacks));
      GLog::Debug(kPrefix + std::string("Start downloading patch ") + tag + ".");
      // The dispose closure lets a cancel stop the step without knowing its type; the raw pointer
      // serves only as an identity for ClearActiveOperation. It is stored before Wait so that a
      // step can be disposed from the moment it starts.
      context->ActiveOperation = std::make_shared<Operation>(Operation{[downloader] { downloader->Dispose(); }, downloader.get()});
      downloader->Wait();
    } catch (const std::exception& failure) {
      GLog::Error(kPrefix + std::string("Download task ") + tag + " failed to start: " + failure.what());
      // A null downloader skips the await, still gives the slot back, and is then recorded as a
      // failure of the Download step with code 0 and empty text.
      downloader.reset();
    }
    if (downloader) {
      co_await downloader;
      downloadResult = downloader->Result();
      downloader->Dispose();
      ClearActiveOperation(*context, downloader.get());
    }
    // Reached on success, failure and cancellation alike. After a cancel the slot has already been
    // given back, and the flag in the context turns this into a no-op.
    ReleaseDownloadSlot(*context);
  }
  // Must precede any use of the result: after a cancel the tag may already belong to a newer task,
  // whose entry and cached outcome must not be disturbed.
  if (!IsCurrentDownloadContext(tag, context)) {
    GLog::Info(kPrefix + std::string("Download task ") + tag + " context invalid after download finished (no result cached).");
    co_return;
  }
  if (!downloadResult || !downloadResult->Success()) {
    // The entry goes before the result is cached, so once a result can be fetched the tag is free
    // for a new start.
    RemoveCurrentDownloadContext(tag, context);
    auto result = std::make_shared<PatchDownloadResult>();
    result->PatchName = tag;
    result->ErrorStep = EPatchDownloadStep::Download;
    result->ErrorCode = downloadResult ? downloadResult->ErrorCode : 0;
    result->ErrorMsg = downloadResult ? downloadResult->ErrorMsg() : "";
    GLog::InfoFormat("[PATCH] [PackageDownloadManger] Download failed for task {0}, code: {1}, msg: {2}.", tag,
                     result->ErrorCode, result->ErrorMsg);
    CacheResult(tag, std::move(result), cacheResult);
    co_return;
  }

  // Verification.
  {
    const auto queue = _actions;
    auto verifier = std::make_shared<MD5Verifier>(
        savePath, downloadCfg.RemoteFileSize, downloadCfg.RemoteFileMD5,
        [queue, context](const std::string&, EVerifyResult verify) {
          queue->Push([context, verify] {
            if (!context->IsCanceled && context->Callback.VerifyCallback) context->Callback.VerifyCallback(context->Tag, verify);
          });
        });
    context->ActiveOperation = std::make_shared<Operation>(Operation{[verifier] { verifier->Dispose(); }, verifier.get()});
    GLog::Debug(kPrefix + std::string("Start verifying patch ") + tag + ".");
    verifier->Wait();
    co_await verifier;
    // The outcome is read before Dispose, and the current-context check follows the cleanup, so a
    // cancelled task also lets go of its verifier.
    const bool verified = verifier->IsTaskSuccess();
    const auto verifyResult = verifier->Result();
    verifier->Dispose();
    ClearActiveOperation(*context, verifier.get());
    if (!IsCurrentDownloadContext(tag, context)) {
      GLog::Info(kPrefix + std::string("Download task ") + tag + " context invalid after verify finished (no result cached).");
      co_return;
    }
    if (!verified) {
      RemoveCurrentDownloadContext(tag, context);
      auto result = std::make_shared<PatchDownloadResult>();
      result->PatchName = tag;
      result->ErrorStep = EPatchDownloadStep::Verify;
      result->ErrorMsg = verifyResult ? verifyResult->ErrorMsg() : "";
      GLog::Info(kPrefix + std::string("Verify failed for task ") + tag + ", msg: " + result->ErrorMsg + ".");
      CacheResult(tag, std::move(result), cacheResult);
      co_return;
    }
  }

  // Unpacking.
  {
    const auto queue = _actions;
    auto extractor = std::make_shared<PatchUnzipTask>(
        savePath, unpackDir, [queue, context](const std::string& filePath, bool success) {
          queue->Push([context, filePath, success] {
            // A cancelled task returns before the deletion, so its archive stays on disk.
            if (context->IsCanceled) return;
            std::error_code error;
            // The archive is removed whether or not unpacking succeeded, and before UnzipCallback
            // runs. A failed deletion is only logged and does not change the outcome of the task.
            if (fs::exists(filePath, error)) {
              fs::remove(filePath, error);
              if (error) {
                GLog::Error(kPrefix + std::string("Failed to delete file ") + filePath + " after unpacking: " + error.message());
              }
            }
            if (context->Callback.UnzipCallback) context->Callback.UnzipCallback(context->Tag, success);
          });
        });
    context->ActiveOperation = std::make_shared<Operation>(Operation{[extractor] { extractor->Dispose(); }, extractor.get()});
    GLog::Debug(kPrefix + std::string("Start unpacking patch ") + tag + ".");
    extractor->Wait();
    co_await extractor;
    const bool unpacked = extractor->IsTaskSuccess();
    const auto unpackResult = extractor->Result();
    extractor->Dispose();
    ClearActiveOperation(*context, extractor.get());
    if (!IsCurrentDownloadContext(tag, context)) {
      GLog::Info(kPrefix + std::string("Download task ") + tag + " context invalid after unpack finished (no result cached).");
      co_return;
    }
    RemoveCurrentDownloadContext(tag, context);
    auto result = std::make_shared<PatchDownloadResult>();
    result->PatchName = tag;
    if (unpacked) {
      result->Success = true;
      GLog::Debug(kPrefix + std::string("Patch ") + tag + " downloaded, verified and unpacked successfully.");
    } else {
      result->ErrorStep = EPatchDownloadStep::Unpack;
      result->ErrorMsg = unpackResult ? unpackResult->ErrorMsg() : "";
      GLog::Info(kPrefix + std::string("Unpack failed for task ") + tag + ", msg: " + result->ErrorMsg + ".");
    }
    CacheResult(tag, std::move(result), cacheResult);
  }
}

// Hands the result over and forgets it. Null means the tag is unknown, still running, cancelled,
// started without caching, or already fetched.
std::shared_ptr<PatchDownloadResult> PatchDownloadManager::GetResult(const std::string& taskTag) {
  const auto found = _resultDict.find(taskTag);
  if (found == _resultDict.end()) return nullptr;
  auto result = found->second;
  _resultDict.erase(found);
  return result;
}

void PatchDownloadManager::DisposeActive(DownloadContext& context) {
  // Moved out before disposing, so the context no longer refers to the operation while dispose
  // runs, and the local pointer keeps the closure alive until it returns.
  if (auto operation = std::move(context.ActiveOperation)) operation->dispose();
  context.ActiveOperation.reset();
}

// Does nothing for an unknown or finished tag. The local shared pointer keeps the context valid
// past the erase.
void PatchDownloadManager::CancelDownloadPatch(const std::string& taskTag) {
  const auto found = _downloadDict.find(taskTag);
  if (found == _downloadDict.end()) return;
  ContextPtr context = found->second;
  // Set before the step is disposed, so that callbacks already queued, or reported while it stops,
  // are dropped.
  context->IsCanceled = true;
  DisposeActive(*context);
  // Frees the slot at once instead of when the coroutine next wakes; a task cancelled while
  // waiting or verifying holds none and this changes nothing.
  ReleaseDownloadSlot(*context);
  _downloadDict.erase(found);
  GLog::Error(kPrefix + std::string("Download task ") + taskTag + " is cancelled.");
}

void PatchDownloadManager::Update() { _actions->Drain(); }

// Cancels every task the way CancelDownloadPatch does, but clears the dictionary after the loop
// because erasing entries inside it would invalidate the iteration.
void PatchDownloadManager::OnDestroy() {
  for (auto& [tag, context] : _downloadDict) {
    context->IsCanceled = true;
    DisposeActive(*context);
    ReleaseDownloadSlot(*context);
  }
  _downloadDict.clear();
  _activeDownloadCount = 0;
}

// The flag in the context makes acquire and release idempotent per task, so the count moves by at
// most one for each context however many paths release it.
void PatchDownloadManager::AcquireDownloadSlot(DownloadContext& context) {
  if (context.IsDownloadSlotAcquired) return;
  context.IsDownloadSlotAcquired = true;
  ++_activeDownloadCount;
}

void PatchDownloadManager::ReleaseDownloadSlot(DownloadContext& context) {
  if (!context.IsDownloadSlotAcquired) return;
  context.IsDownloadSlotAcquired = false;
  _activeDownloadCount = std::max(0, _activeDownloadCount - 1);
}

// Compares the context pointer as well as the tag: if a tag is cancelled and started again, the
// old coroutine finds the new context and gets false.
bool PatchDownloadManager::IsCurrentDownloadContext(const std::string& tag, const ContextPtr& context) const {
  const auto found = _downloadDict.find(tag);
  return found != _downloadDict.end() && found->second == context;
}

void PatchDownloadManager::RemoveCurrentDownloadContext(const std::string& tag, const ContextPtr& context) {
  if (IsCurrentDownloadContext(tag, context)) _downloadDict.erase(tag);
}

// Clears the slot only if it still holds the step that just ended, so a finishing step cannot wipe
// out an operation stored by someone else.
void PatchDownloadManager::ClearActiveOperation(DownloadContext& context, const void* operation) {
  if (context.ActiveOperation && context.ActiveOperation->identity == operation) context.ActiveOperation.reset();
}

void PatchDownloadManager::CacheResult(const std::string& tag, std::shared_ptr<PatchDownloadResult> result,
                                       bool cacheResult) {
  if (cacheResult) _resultDict[tag] = std::move(result);
}

}  // namespace vg::startup::KR
