#pragma once
// Runs patch tasks: download (PatchDownloader) -> MD5 check (MD5Verifier) -> unpack
// (PatchUnzipTask), each awaited by a routine on the main thread:
//
//   auto* runner = node->AddComponent<KR::PatchDownloadManager>();
//   runner->StartRoutine(runner->DownloadPatch("base", url, savePath, folder, config, callbacks, true));
//   ... later: auto result = runner->GetResult("base");   // taken once
//
// At most MAX_CONCURRENT_DOWNLOAD_COUNT transfers hold a slot while the limit is on (verifying
// and unpacking hold none); waiting tasks check once per frame. Callbacks of the worker steps are
// queued and run on the main thread in the Update of a later frame, in the order reported; those
// of a cancelled task are dropped. A task ends in exactly one of: a cached success, a cached
// failure at one step, or no cached result (duplicate tag, cancelled). Main thread only, except
// the queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "startup/patch/MD5Verifier.h"
#include "startup/patch/PatchDownloader.h"

namespace vg::startup::KR {

enum class EPatchDownloadStep : std::int32_t {
  Download = 0,
  Verify = 1,
  Unpack = 2,
  InitPackage = 3,
  UpdateManifest = 4,
  ClearBundle = 5,
};

struct PatchDownloadConfig {
  std::string Tag;
  int RequestTimeout = 0;
  int ReadTimeout = 0;
  int SilenceRetryCount = 0;
  int SilenceRetryInterval = 0;
  int ReadBufferSize = 0;
  std::int64_t RemoteFileSize = 0;
  std::string RemoteFileMD5;

  operator DownloadConfig2() const {
    return {RequestTimeout, ReadTimeout, SilenceRetryCount, SilenceRetryInterval, ReadBufferSize, RemoteFileSize,
            RemoteFileMD5};
  }
};

struct PatchDownloadCallback {
  std::function<void(const std::string& tag, int attempt)> OnStartDownload;
  std::function<void(const std::string& tag, DownloadProgressInfo progress)> OnDownloadProgress;
  std::function<void(const std::string& tag, std::shared_ptr<DownloadResult2> result)> OnDownloadFinished;
  std::function<void(const std::string& tag, EVerifyResult result)> VerifyCallback;
  std::function<void(const std::string& tag, bool success)> UnzipCallback;
};

class PatchDownloadResult {
 public:
  std::string PatchName;
  bool Success = false;
  EPatchDownloadStep ErrorStep = EPatchDownloadStep::Download;
  std::int32_t ErrorCode = 0;
  std::string ErrorMsg;
};

// Actions for the main thread, pushed from any thread. Drain runs them oldest first until the
// queue is empty, actions pushed meanwhile included; one that throws is logged ("MainThread
// action error: ...") and the next one runs.
class MainThreadActionQueue {
 public:
  void Push(std::function<void()> action);
  // Returns how many ran.
  std::size_t Drain();

 private:
  std::mutex m_Mutex;
  std::vector<std::function<void()>> m_Actions;  // guarded by m_Mutex
  std::vector<std::function<void()>> m_Batch;    // the draining thread's
};

class PatchDownloadManager : public engine::Behaviour {
 public:
  static constexpr int MAX_CONCURRENT_DOWNLOAD_COUNT = 3;

  engine::Routine DownloadPatch(std::string taskTag, std::string remoteURL, std::string savePath,
                                std::string unpackDir, PatchDownloadConfig downloadCfg,
                                PatchDownloadCallback callbackCfg, bool cacheResult);
  std::shared_ptr<PatchDownloadResult> GetResult(const std::string& taskTag);
  void CancelDownloadPatch(const std::string& taskTag);

  static void SetConcurrentDownloadLimitEnabled(bool enabled);
  // Test knob: while held, no task gets a transfer slot (they wait as for a full runner).
  static void SetSlotsHeldForTests(bool held) { s_slotsHeldForTests = held; }
  static bool IsConcurrentDownloadLimitEnabled();

  int ActiveDownloadCount() const { return _activeDownloadCount; }
  bool HasTask(const std::string& taskTag) const { return _downloadDict.count(taskTag) > 0; }

  void Update() override;
  void OnDestroy() override;

 private:
  // A step that disposing stops.
  struct Operation {
    std::function<void()> dispose;
    const void* identity = nullptr;
  };

  struct DownloadContext {
    std::string Tag;
    std::string Url;
    std::string SavePath;
    PatchDownloadCallback Callback;
    std::shared_ptr<Operation> ActiveOperation;
    bool IsDownloadSlotAcquired = false;
    bool IsCanceled = false;
  };
  using ContextPtr = std::shared_ptr<DownloadContext>;

  void AcquireDownloadSlot(DownloadContext& context);
  void ReleaseDownloadSlot(DownloadContext& context);
  void EnqueueCallback(std::function<void()> action);
  bool IsCurrentDownloadContext(const std::string& tag, const ContextPtr& context) const;
  void RemoveCurrentDownloadContext(const std::string& tag, const ContextPtr& context);
  static void ClearActiveOperation(DownloadContext& context, const void* operation);
  void CacheResult(const std::string& tag, std::shared_ptr<PatchDownloadResult> result, bool cacheResult);
  static void DisposeActive(DownloadContext& context);

  // Worker threads hand actions to the main thread here; the steps' callbacks hold it, so it
  // outlives a runner destroyed while a step still reports.
  std::shared_ptr<MainThreadActionQueue> _actions = std::make_shared<MainThreadActionQueue>();
  std::map<std::string, ContextPtr> _downloadDict;
  std::map<std::string, std::shared_ptr<PatchDownloadResult>> _resultDict;
  int _activeDownloadCount = 0;
  static inline bool s_slotsHeldForTests = false;
};

}  // namespace vg::startup::KR
