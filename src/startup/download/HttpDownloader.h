#pragma once
// Downloads one file at a time over HTTP into a local path (the download manager's worker):
// bytes go to the destination + ".tmp", which a later download of the same destination resumes
// with a Range request; the finished file is moved over the destination. The transfer runs on a
// TaskPool task; every report reaches the main thread through the manager's action queue.
//
// Each download carries a generation id: a late report of a cancelled download never touches a
// newer download of the same URL, and a new download of a file starts only after the worker of a
// cancelled one has let the file go. The header wait and every body read are bounded by the
// configured time-out (10 s by default) on the engine clock. Failures become (code, text) through
// ParseExceptionToError. Main thread only, apart from the transfer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "assets/patch/ResumableFile.h"
#include "engine/net/HttpClient.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/threading/CancellationToken.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/threading/TaskPool.h"

namespace vg::startup {

struct DownloadInfo {
  std::string Url;
  std::string LocalPath;
  std::int64_t FileSize = 0;
};

struct DownloaderCfg {
  int Timeout = 0;
};

class DownloadResult {
 public:
  bool Success = false;
  int ErrorCode = 0;
  std::string ErrorMsg;
  DownloadInfo Info;
};

class IDownloader {
 public:
  using ProgressCallback = std::function<void(const std::string& url, float progress, std::int64_t current,
                                              std::int64_t total, float speed)>;
  using CompleteCallback = std::function<void(const std::string& url, const std::string& filePath)>;
  using ErrorCallback = std::function<void(const std::string& url, int code, const std::string& error)>;

  virtual ~IDownloader() = default;
  ProgressCallback OnDownloadProgress;
  CompleteCallback OnDownloadComplete;
  ErrorCallback OnDownloadError;
  virtual bool Finished() const = 0;
  virtual engine::Routine DownloadFile(DownloadInfo info, DownloaderCfg cfg) = 0;
  virtual void CancelAllDownloads() = 0;
  virtual void CancelDownload(const std::string& url) = 0;
};

class HttpDownloader : public engine::Behaviour, public IDownloader {
 public:
  static constexpr int DEFAULT_TIMEOUT = 10;

  // What a transfer calls on its worker thread around its writes; `written` counts the bytes of
  // the side file. The downloader makes one per transfer (CreateTransferHooks, on the main
  // thread), so the hooks outlive a downloader destroyed mid-transfer. A failure of a hook fails
  // the transfer like a failed write, except OnBeforeCancel's: that one is logged as an Error
  // ("Failed to flush before cancel") and dropped, and the transfer still ends as cancelled.
  class TransferHooks {
   public:
    virtual ~TransferHooks() = default;
    // After each buffer is written.
    virtual void OnAfterWrite(assets::ResumableFile& file, std::int64_t written, const engine::CancellationToken& token) {}
    // When the transfer was cancelled in its copy loop, before it ends.
    virtual void OnBeforeCancel(assets::ResumableFile& file, std::int64_t written) {}
    // When a read timed out, before the answer is closed and the transfer fails.
    virtual void OnBeforeTimeout(assets::ResumableFile& file, std::int64_t written,
                                 const engine::CancellationToken& token) {}
    // After the last byte, before the side file is moved over the destination: flushes it.
    virtual void OnBeforeComplete(assets::ResumableFile& file, std::int64_t written,
                                  const engine::CancellationToken& token) {
      file.Flush();
    }
  };

  // Where reports go; the download manager sets its queue before the first download.
  void SetReportQueue(std::shared_ptr<engine::MainThreadDispatcher> queue) { m_Shared->reports = std::move(queue); }

  bool Finished() const override { return m_Finished; }
  engine::Routine DownloadFile(DownloadInfo info, DownloaderCfg cfg) override;
  void CancelAllDownloads() override;
  void CancelDownload(const std::string& url) override;
  std::size_t ActiveDownloadCount() const;
  // Transfers of every downloader of the process still on a worker (for orderly shutdowns).
  static int RunningTransfersTotal();
  // Called on the worker before each received buffer is written (tests hold a worker there).
  // Install it before a download starts and clear it after every transfer has ended.
  static void SetBeforeWriteForTests(std::function<void()> hook);

  // (code, text) of a failed transfer.
  static std::pair<int, std::string> ParseExceptionToError(const std::exception_ptr& failure);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override { OnPause(paused); }

  void StartBackgroundService() { OnStartBackgroundService(); }
  void StopBackgroundService() { OnStopBackgroundService(); }

 protected:
  virtual void OnAwake();
  virtual void Clearup();
  virtual void OnPause(bool paused) { m_Shared->paused = paused; }
  virtual void OnStopBackgroundService() {}
  virtual void OnStartBackgroundService() {}
  // The hooks of the next transfer.
  virtual std::shared_ptr<TransferHooks> CreateTransferHooks() const { return std::make_shared<TransferHooks>(); }

  bool _isBackgroundServiceStarted = false;
  bool _isApplicationQuitting = false;

 private:
  struct Active {
    std::uint64_t generation = 0;
    std::shared_ptr<engine::CancellationTokenSource> source;
  };

  // What a transfer shares with the component; it outlives a component destroyed mid-transfer.
  struct Shared {
    std::shared_ptr<engine::HttpClient> client;
    std::shared_ptr<engine::MainThreadDispatcher> reports;
    std::atomic<bool> paused{false};
    std::atomic<int> timeout{0};
  };
  using Report = std::function<void(HttpDownloader&)>;

  static void Transfer(const std::shared_ptr<Shared>& shared, engine::Ref<HttpDownloader> owner,
                       const DownloadInfo& info, std::uint64_t generation, const engine::CancellationToken& token,
                       TransferHooks& hooks);
  static void Post(Shared& shared, engine::Ref<HttpDownloader> owner, Report report);
  bool IsSuperseded(const std::string& url, std::uint64_t generation) const;
  void ReportComplete(const std::string& url, const std::string& path, std::uint64_t generation);
  void ReportError(const std::string& url, int code, const std::string& text, std::uint64_t generation);

  bool m_Finished = true;
  mutable std::mutex m_Mutex;
  std::map<std::string, Active> _activeDownloads;                               // guarded by m_Mutex
  std::map<std::string, std::pair<DownloadInfo, DownloaderCfg>> _allDownloadInfos;  // guarded by m_Mutex
  std::map<std::string, std::uint64_t> m_LatestGeneration;                     // guarded by m_Mutex
  std::uint64_t m_NextGeneration = 1;
  // The worker of the latest transfer of each local path (main thread).
  std::map<std::string, engine::TaskHandle> m_FileHolders;
  std::shared_ptr<Shared> m_Shared = std::make_shared<Shared>();
};

// Keeps an Android foreground service running while the application is paused with downloads in
// progress ("com.mrkt.qd.DownloadForegroundService", through the Java bridge).
class AndroidHttpDownloader final : public HttpDownloader {
 public:
  static constexpr const char* kServiceClass = "com.mrkt.qd.DownloadForegroundService";

 protected:
  void OnPause(bool paused) override;
  void OnStopBackgroundService() override;
  void OnStartBackgroundService() override;
};

}  // namespace vg::startup
