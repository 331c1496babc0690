#pragma once
// One resumable download of a zip patch into a temp file under "loadTemp" in persistent data,
// the MD5 check of the complete file and its extraction into a folder, with retries, an
// inactivity timeout and progress, error and finish callbacks.
//
//   DLZipFileOperation operation(url, savePath, "patch_3.zip", "patch_3.zip", config);
//   operation.Start();
//   every frame on the main thread: operation.Update();   until operation.IsDone()
//
// The check and the extraction run on worker tasks; their results are polled in the updates.
// A request that is aborted or times out keeps the bytes it received, so the retry, or the next
// operation for the same file name, resumes with "Range: bytes=N-" from the temp file's length.
// The body is written through ResumableFile: a server that ignores the range and answers 200
// with the whole archive starts the temp file again at byte 0.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "assets/patch/DM5VerifyTempFileOperation.h"
#include "assets/patch/PatchOperation.h"
#include "assets/patch/ZipDownloaderConfig.h"
#include "engine/threading/TaskPool.h"

namespace vg::engine {
class WebRequest;
}

namespace vg::assets {

class ResumableFileReceiver;

class DLZipFileOperation final : public PatchOperation {
 public:
  enum class ESteps : std::int32_t {
    None = 0, CheckExists = 1, CreateRequest = 2, CheckRequest = 3, VerifyTempFile = 4,
    CheckVerifyTempFile = 5, UnpackZip = 6, TryAgain = 7, Done = 8,
  };

  // Seconds between a failure and the retry.
  static constexpr float kTryAgainDelay = 2.0f;

  // `pool` runs the check and the extraction; the shared pool when none is given.
  DLZipFileOperation(std::string url, std::string savePath, std::string downloadFileName,
                     std::string finalFileName, ZipDownloaderConfig downloaderConfig,
                     engine::TaskPool* pool = nullptr);
  // Aborts a running request and cancels a running check or extraction.
  ~DLZipFileOperation() override;

  // Passed through to the update record; never changed here.
  std::int32_t TotalDownloadCount = 0;
  std::int64_t TotalDownloadBytes = 0;
  // 0 downloading, 1 verifying, 2 extracting.
  std::int32_t Step = 0;
  // Status code of the last finished request.
  std::int64_t HttpCode = 0;

  std::int64_t DownloadedBytes() const { return m_DownloadedBytes; }
  float DownloadProgress() const { return m_DownloadProgress; }
  const std::string& tempFilePath() const { return _tempFilePath; }
  ESteps steps() const { return _steps; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnAbort() override;

 private:
  struct ExtractState;

  // Each returns true when the next step runs in the same pass.
  bool CheckExists();
  bool CreateRequest();
  bool CheckRequest();
  bool VerifyTempFile();
  bool CheckVerifyTempFile();
  bool UnpackZip();
  bool TryAgain();

  void StartRequest(std::int64_t resumeAt);
  void FailWithoutRetry(std::string error);
  void ReportError();
  void CallFinish();
  void DeleteTempFile();

  const std::set<std::int64_t> _errorCodeList{416, 410};
  std::string _packageName;  // never set: the records carry no package name
  ESteps _steps = ESteps::None;
  std::int32_t _failedTryAgain = 0;
  bool _isAbort = false;
  bool m_Oversized = false;
  std::int64_t _latestDownloadBytes = 0;
  double _latestDownloadRealtime = 0.0;
  float _tryAgainTimer = 0.0f;
  std::int64_t m_DownloadedBytes = 0;
  float m_DownloadProgress = 0.0f;
  std::shared_ptr<engine::WebRequest> _webRequest;
  std::shared_ptr<ResumableFileReceiver> _receiver;  // the body's writer while _webRequest runs
  std::string _requestURL;
  std::string _tempFilePath;  // empty when the download file name was refused
  std::string _savePath;
  std::string _downloadFileName;
  std::string _fileName;
  ZipDownloaderConfig _downloaderConfig;
  std::unique_ptr<DM5VerifyTempFileOperation> _verifyOperation;
  engine::TaskPool* m_Pool;
  engine::TaskHandle m_ExtractTask;
  std::shared_ptr<ExtractState> m_ExtractState;
};

}  // namespace vg::assets
