#pragma once
// Fetches one patch archive into a local file for the patch task runner:
//
//   auto downloader = std::make_shared<PatchDownloader>(url, savePath, config, callbacks);
//   co_await downloader->Wait();
//   if (downloader->IsTaskSuccess()) ...   // the archive is at savePath
//
// Bytes go to savePath + "_" + <expected MD5> + ".tmp" first; that file survives failures and
// cancellation and is where the next attempt (or a later downloader) resumes with a Range
// request (ResumableFile judges the answer: a whole body starts the file again). The expected MD5
// must be 32 hexadecimal digits, or the download fails at once (-3001, "[INVALID_ARG]
// RemoteFileMD5: ...") without touching the disk. A leftover of another MD5 of the same archive
// is deleted. Each attempt bounds the wait
// for the headers (RequestTimeout) and every read (ReadTimeout); failed attempts are repeated
// silently (SilenceRetryCount, with SilenceRetryInterval seconds between). All patch downloads
// share one speed limit (2 MiB/s, 5 MiB/s on a local network, off when switched off).
//
// Threads: Wait, the attempt loop, its pauses, OnStartDownload and OnDownloadFinished run on the
// main thread (continuations through MainThreadDispatcher::Main(), drained once per frame); the
// transfer of an attempt (request, reads, writes, OnDownloadProgress, the final move) runs on
// TaskPool workers. A chunk the speed limit holds back gives its worker up: the main thread
// waits out the limit on the monotonic clock and hands the transfer to a worker again. Cancel and
// Dispose close the attempt's open file and response from the main thread, which ends a pending
// read at once; a cancelled or disposed downloader (a stop, the client quitting) starts no other
// attempt and logs its end at Debug level, also when it came during the pause between attempts.
// Create with std::make_shared.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"
#include "engine/threading/CancellationToken.h"
#include "assets/patch/ResumableFile.h"
#include "startup/patch/DownloadSpeedLimiter.h"
#include "startup/patch/WaitableObject.h"

namespace vg::startup {

struct DownloadProgressInfo {
  std::int64_t DownloadedBytes = 0;
  std::int64_t TotalBytes = 0;
  float Speed = 0.0f;

  DownloadProgressInfo() = default;
  DownloadProgressInfo(std::int64_t downloaded, std::int64_t total, float speed)
      : DownloadedBytes(downloaded), TotalBytes(total), Speed(speed) {}

  friend DownloadProgressInfo operator+(const DownloadProgressInfo& a, const DownloadProgressInfo& b) {
    return {a.DownloadedBytes + b.DownloadedBytes, a.TotalBytes + b.TotalBytes, a.Speed + b.Speed};
  }
  friend bool operator==(const DownloadProgressInfo&, const DownloadProgressInfo&) = default;
};

struct DownloadConfig2 {
  int RequestTimeout = 0;
  int ReadTimeout = 0;
  int SilenceRetryCount = 0;
  int SilenceRetryInterval = 0;
  int ReadBufferSize = 0;
  std::int64_t RemoteFileSize = 0;
  std::string RemoteFileMD5;
};

struct DownloadCallbackConfig {
  std::function<void(const std::string& url, int attempt)> OnStartDownload;
  std::function<void(const std::string& url, DownloadProgressInfo progress)> OnDownloadProgress;
  std::function<void(const std::string& url, std::shared_ptr<DownloadResult2> result)> OnDownloadFinished;
};

class PatchDownloader : public WaitableObject<DownloadResult2>,
                        public std::enable_shared_from_this<PatchDownloader> {
 public:
  static constexpr int DEFAULT_REQUEST_TIMEOUT = 10;
  static constexpr int DEFAULT_READ_TIMEOUT = 10;
  static constexpr int DEFAULT_SILENCE_RETRY_COUNT = 3;
  static constexpr int DEFAULT_SILENCE_RETRY_INTERVAL = 2;
  static constexpr int DEFAULT_READ_BUFFER_SIZE = 65536;
  static constexpr int DEFAULT_GLOBAL_DOWNLOAD_SPEED_LIMIT_BYTES_PER_SECOND = 2097152;
  static constexpr int WIFI_GLOBAL_DOWNLOAD_SPEED_LIMIT_BYTES_PER_SECOND = 5242880;

  // Throws InvalidArgumentFailure for a URL that cannot be parsed.
  PatchDownloader(std::string url, std::string savePath, DownloadConfig2 config, DownloadCallbackConfig callbackCfg);
  ~PatchDownloader() override;

  void Cancel() override;
  void Dispose() override;

  static void SetGlobalDownloadSpeedLimitEnabled(bool enabled);
  static bool IsGlobalDownloadSpeedLimitEnabled();
  static DownloadSpeedLimiter& SpeedLimiter();
  // Re-reads the switch and the network type into the limiter.
  static void RefreshGlobalDownloadSpeedLimit();

  static std::shared_ptr<DownloadResult2> BuildResult(bool success, const std::string& url,
                                                      const std::string& savePath, int errorCode,
                                                      const std::string& errorMessage);
  // The temporary file of an archive.
  static std::string TempPathOf(const std::string& savePath, const std::string& md5);
  // An MD5 as the temporary file's name carries it: exactly 32 hexadecimal digits.
  static bool IsWellFormedMd5(std::string_view md5);

  int AttemptCounter() const { return m_RetryCount; }
  // Attempts whose transfer is under way (0 or 1): on a worker, or waiting for the speed limit.
  int RunningTransfers() const { return m_RunningTransfers.load(); }
  // Transfers of every downloader of the process still on a worker (for orderly shutdowns).
  static int RunningTransfersTotal();

 protected:
  void WaitInternal() override;

 private:
  void NextAttempt();
  void OnAttemptEnded(std::shared_ptr<DownloadResult2> result);
  void Pause(double deadline);
  // The running wait was cancelled or the downloader disposed (main thread).
  bool LoopCancelled() const;
  void FinishLoop();
  void ReportSuccess(const std::string& url, const std::string& filePath);
  void ReportFailure(const std::string& url, const std::string& savePath, int code, const std::string& text);
  // The worker part of one attempt (from the request on), run in turns between speed-limit waits.
  struct TransferRun;
  void ContinueTransfer(const std::shared_ptr<TransferRun>& run);
  void BeginTransfer(TransferRun& run);
  // Reads until the body ends (none) or the speed limit holds the next chunk back (its seconds).
  std::optional<double> ReadChunks(TransferRun& run);
  void ResumeTransferAt(std::shared_ptr<TransferRun> run, double deadline);
  void EndTransfer(std::shared_ptr<DownloadResult2> result);
  std::shared_ptr<DownloadResult2> AfterDownloadComplete(const std::string& temp, bool alreadyComplete);
  std::shared_ptr<DownloadResult2> FailureResult(const std::exception_ptr& failure,
                                                 const engine::CancellationToken& token);

  bool SetActiveFileStream(const std::shared_ptr<assets::ResumableFile>& file);
  bool SetActiveResponse(const std::shared_ptr<engine::HttpResponse>& response);
  void TryDisposeOwnedFileStream(const std::shared_ptr<assets::ResumableFile>& file);
  void TryDisposeOwnedResponse(const std::shared_ptr<engine::HttpResponse>& response);
  void ReleaseActiveResources();

  const std::string _url;
  const std::string _savePath;
  const DownloadCallbackConfig _callbackCfg;
  const DownloadConfig2 _downloaderCfg;
  int m_RetryCount = 0;  // main thread
  const int _slienceRetyCount;
  std::shared_ptr<engine::HttpClient> _httpClient;
  const int _bufferSize;
  const std::int64_t _remoteFileSize;
  const std::string _remoteFileMD5;
  std::shared_ptr<engine::CancellationTokenSource> _cts;  // main thread
  const std::string _downloadFileName;

  std::mutex _resourceLock;
  std::shared_ptr<assets::ResumableFile> _activeFileStream;            // guarded by _resourceLock
  std::shared_ptr<engine::HttpResponse> _activeResponse;       // guarded by _resourceLock

  // The attempt loop's state (main thread).
  std::shared_ptr<DownloadResult2> m_LoopResult;
  std::string m_FallbackText = "Unknown error";
  bool m_LoopRunning = false;
  std::atomic<int> m_RunningTransfers{0};
};

}  // namespace vg::startup
