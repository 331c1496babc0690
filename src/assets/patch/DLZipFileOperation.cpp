/*
 * Downloads a zip, verifies it and extracts it, as a chain of steps that OnUpdate runs on the
 * caller's thread. Each step sets _steps to its successor and returns whether that one may run in
 * the same update; waiting steps return false and are polled again. Failures are routed through
 * TryAgain, which either waits and returns to CreateRequest or reports the error and finishes. The
 * temp file links the stages: its length decides between resuming, restarting and going straight
 * to verification. Extraction results come back through a shared, mutex-guarded state.
 */
#include "assets/patch/DLZipFileOperation.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "assets/patch/ResumableFile.h"
#include "assets/patch/ZipErrors.h"
#include "assets/patch/ZipUtility.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/DataFolders.h"
#include "engine/time/Clock.h"

namespace vg::assets {

namespace fs = std::filesystem;

namespace {

// No value means the path is missing or not a regular file; an empty file gives 0, which callers
// treat differently from a missing one.
std::optional<std::int64_t> FileLength(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

// For "out/patch" this gives "out", but for "out/patch/" it gives "out/patch", because a trailing
// slash counts as an empty last component. A bare name gives an empty string.
std::string ParentFolder(const std::string& path) {
  return fs::path(path).parent_path().generic_string();
}

// The stall time-out is a network time-out: real seconds, also on fixed game steps.
double Now() { return engine::CurrentClock().RealMonotonicSeconds(); }

}  // namespace

// Written by the extraction worker, read by the main thread once the worker is done.
struct DLZipFileOperation::ExtractState {
  // Guards the four fields below.
  std::mutex mutex;
  bool finished = false;
  bool succeeded = false;
  std::string message;
  std::string innerMessage;
};

// The retry count is read from the parameter before the config is moved from: members are
// initialised in declaration order, and _failedTryAgain is declared ahead of _downloaderConfig.
// Keep that order when rearranging the members.
DLZipFileOperation::DLZipFileOperation(std::string url, std::string savePath,
                                       std::string downloadFileName, std::string finalFileName,
                                       ZipDownloaderConfig downloaderConfig, engine::TaskPool* pool)
    : _failedTryAgain(downloaderConfig.FailedTryAgain),
      _requestURL(std::move(url)),
      _savePath(std::move(savePath)),
      _downloadFileName(std::move(downloadFileName)),
      _fileName(std::move(finalFileName)),
      _downloaderConfig(std::move(downloaderConfig)),
      m_Pool(pool != nullptr ? pool : &engine::TaskPool::Shared()) {
  // The name may come from a server: it must stay inside "loadTemp".
  _tempFilePath = core::PathUtility::SafeJoin(core::PathUtility::GetPersistentDataPath("loadTemp"),
                                              _downloadFileName)
                      .value_or(std::string());
  engine::Debug::Log("_tempFilePath: " + _tempFilePath);
}

// The extraction task may still be running after this; it holds copies of the paths and a share of
// the state, never a pointer to this object.
DLZipFileOperation::~DLZipFileOperation() {
  if (_webRequest) _webRequest->Abort();
  if (_receiver) _receiver->Close();
  m_ExtractTask.Cancel();
}

void DLZipFileOperation::OnStart() { _steps = ESteps::CheckExists; }

// A first update can pass through CheckExists, CreateRequest and CheckRequest at once, and stops
// where the request is still in flight.
void DLZipFileOperation::OnUpdate() {
  bool goOn = true;
  while (goOn) {
    switch (_steps) {
      case ESteps::CheckExists: goOn = CheckExists(); break;
      case ESteps::CreateRequest: goOn = CreateRequest(); break;
      case ESteps::CheckRequest: goOn = CheckRequest(); break;
      case ESteps::VerifyTempFile: goOn = VerifyTempFile(); break;
      case ESteps::CheckVerifyTempFile: goOn = CheckVerifyTempFile(); break;
      case ESteps::UnpackZip: goOn = UnpackZip(); break;
      case ESteps::TryAgain: goOn = TryAgain(); break;
      case ESteps::None:
      case ESteps::Done: goOn = false; break;
    }
  }
}

// Ends without calling the error or finish callback; later updates find Done and do nothing.
void DLZipFileOperation::OnAbort() {
  _steps = ESteps::Done;
  if (_webRequest) _webRequest->Abort();
  _webRequest.reset();
  if (_receiver) _receiver->Close();
  _receiver.reset();
  _verifyOperation.reset();
  m_ExtractTask.Cancel();
}

bool DLZipFileOperation::CheckExists() {
  if (_tempFilePath.empty()) {
    engine::Debug::LogError("[DLZipFileOperation] Refused download file name: " + _downloadFileName);
    FailWithoutRetry("Refused download file name: " + _downloadFileName);
    return true;
  }
  // Without an expected code the archive could not be told from a damaged or forged one, so it
  // is neither downloaded nor applied.
  if (_downloaderConfig.FileCode.empty()) {
    engine::Debug::LogError("[DLZipFileOperation] File code is empty, the archive cannot be verified: " +
                            _requestURL);
    // Makes the error record name the verifying stage, although nothing was downloaded.
    Step = 1;
    FailWithoutRetry("File code is empty, the archive cannot be verified");
    return true;
  }
  engine::DataFolders::EnsureExists(ParentFolder(_savePath));
  _steps = ESteps::CreateRequest;
  return true;
}

// Runs once per attempt, so the begin callback fires again for each retry and all per-attempt
// fields must be reset here.
bool DLZipFileOperation::CreateRequest() {
  engine::DataFolders::EnsureExists(ParentFolder(_tempFilePath));
  if (_downloaderConfig.DownloadFileBeginCallback) {
    _downloaderConfig.DownloadFileBeginCallback({_packageName, _fileName, 0});
  }
  _isAbort = false;
  m_Oversized = false;
  _latestDownloadBytes = 0;
  // The stall clock starts now; otherwise a retry would inherit the old stamp and could time out
  // at once.
  _latestDownloadRealtime = Now();
  m_DownloadProgress = 0.0f;
  m_DownloadedBytes = 0;
  // A timer above zero shows that TryAgain has waited, which marks this attempt as a retry.
  if (_tryAgainTimer > 0.0f) engine::Debug::LogWarning("Try again download : " + _requestURL);
  _tryAgainTimer = 0.0f;

  const std::int64_t expected = _downloaderConfig.FileSize;
  const std::optional<std::int64_t> length = FileLength(_tempFilePath);
  // With an expected size of 1000, a temp file of 1000 bytes goes to verification without a
  // request, 400 bytes resume at 400, and 0 or 1200 bytes are deleted and downloaded from the
  // start.
  if (length && *length == expected) {
    engine::Debug::Log("The file has been downloaded and entered the verification stage!");
    _steps = ESteps::VerifyTempFile;
    return false;
  }
  if (length && (*length == 0 || *length > expected)) {
    engine::Debug::Log("File size is invalid, deleting the temp file and starting over.");
    DeleteTempFile();
    StartRequest(0);
  } else if (length) {
    m_DownloadedBytes = *length;
    StartRequest(*length);
  } else {
    StartRequest(0);
  }
  _steps = ESteps::CheckRequest;
  return true;
}

// resumeAt serves only the log line here, where -1 stands for a fresh start.
void DLZipFileOperation::StartRequest(std::int64_t resumeAt) {
  _webRequest = engine::WebRequest::Get(_requestURL);
  engine::Debug::Log("[DLZipFileOperation] CreateWebRequest local file size " +
                     std::to_string(resumeAt >= 1 ? resumeAt : -1) + ", total file size " +
                     std::to_string(_downloaderConfig.FileSize));
  // The body goes through the resumable file: a 206 from the resume point continues the temp
  // file, a whole archive (200) starts it again at byte 0, anything else is refused before a
  // byte is written; what arrived before an abort or a time-out stays for the retry.
  try {
    _receiver = ResumableFileReceiver::Attach(_webRequest, _tempFilePath);
  } catch (const std::exception& failure) {
    // A null request is how CheckRequest learns that this attempt failed before sending.
    _receiver.reset();
    _webRequest.reset();
    SetError(failure.what());
    return;
  }
  _webRequest->Send();
}

// Polls the running request and stays in this step until it is done, even after aborting it, so
// that closing the receiver and choosing the next step happen in one place.
bool DLZipFileOperation::CheckRequest() {
  if (!_webRequest) {
    // The temp file could not be opened.
    _steps = ESteps::TryAgain;
    return true;
  }
  m_DownloadProgress = _webRequest->downloadProgress();
  m_DownloadedBytes = _receiver->file().Length();
  SetProgress(m_DownloadProgress);
  Step = 0;

  if (!_webRequest->IsDone()) {
    const double now = Now();
    if (m_DownloadedBytes != _latestDownloadBytes) {
      _latestDownloadBytes = m_DownloadedBytes;
      // Only a change in the byte count renews the stall clock. With a timeout of 30 and the last
      // change at second 100, the request is aborted in the first update after second 130, however
      // long the whole download has taken.
      _latestDownloadRealtime = now;
      if (_downloaderConfig.DownloadUpdateCallback) {
        _downloaderConfig.DownloadUpdateCallback(
            {_packageName, m_DownloadProgress, 0, 0, TotalDownloadBytes, m_DownloadedBytes});
      }
    }
    // A server that sends more than the archive holds would otherwise fill the storage.
    if (!m_Oversized && m_DownloadedBytes > _downloaderConfig.FileSize) {
      engine::Debug::LogWarning("Download larger than the expected size : " + _requestURL);
      _webRequest->Abort();
      m_Oversized = true;
    } else if (!_isAbort && now - _latestDownloadRealtime > _downloaderConfig.Timeout) {
      engine::Debug::LogWarning("Download request timeout : " + _requestURL);
      _webRequest->Abort();
      _isAbort = true;
    }
    return false;
  }

  HttpCode = _webRequest->responseCode();
  const bool succeeded = _webRequest->result() == engine::WebRequestResult::Success;
  if (!succeeded) SetError(m_Oversized ? "Download larger than the expected size" : _webRequest->error());
  // The writer is closed before verification reads the same file.
  _receiver->Close();
  _steps = succeeded ? ESteps::VerifyTempFile : ESteps::TryAgain;
  _webRequest.reset();
  _receiver.reset();
  return true;
}

bool DLZipFileOperation::VerifyTempFile() {
  Step = 1;
  _verifyOperation = std::make_unique<DM5VerifyTempFileOperation>(
      TempFileElement{_tempFilePath, _downloaderConfig.FileCode, _downloaderConfig.FileSize}, m_Pool);
  _verifyOperation->Start();
  _steps = ESteps::CheckVerifyTempFile;
  return true;
}

bool DLZipFileOperation::CheckVerifyTempFile() {
  // From here on no retries are left, so a failed check or a failed extraction ends the operation
  // when it reaches TryAgain.
  _failedTryAgain = 0;
  _verifyOperation->Update();
  if (!_verifyOperation->IsDone()) return false;
  if (_verifyOperation->status() == EOperationStatus::Succeed) {
    _steps = ESteps::UnpackZip;
  } else {
    engine::Debug::LogError("Verify temp file failed: " + _verifyOperation->error());
    SetError(_verifyOperation->error());
    // A complete but wrong file must go: its length matches, so a later operation for the same
    // name would skip the download and fail on it again.
    DeleteTempFile();
    _steps = ESteps::TryAgain;
  }
  _verifyOperation.reset();
  return true;
}

// The first call starts the worker and later calls poll it; whether m_ExtractState is set tells
// them apart.
bool DLZipFileOperation::UnpackZip() {
  Step = 2;
  if (!m_ExtractState) {
    m_ExtractState = std::make_shared<ExtractState>();
    m_ExtractTask = m_Pool->Run([state = m_ExtractState, zip = _tempFilePath,
                                 target = _savePath](const engine::CancellationToken& token) {
      bool succeeded = false;
      std::string message, inner;
      // Exceptions are turned into messages here so that finished is still set and the polling
      // side gets the reason.
      try {
        ZipUtility::ExtractZip(zip, target, "", true, token);
        succeeded = true;
      } catch (const ZipError& error) {
        message = error.what();
        inner = error.innerMessage();
      } catch (const std::exception& error) {
        message = error.what();
      }
      std::lock_guard lock(state->mutex);
      state->finished = true;
      state->succeeded = succeeded;
      state->message = std::move(message);
      state->innerMessage = std::move(inner);
    });
    return false;
  }
  std::shared_ptr<ExtractState> state;
  {
    // While this lock is held the worker cannot set finished, so a task that is done with finished
    // still false really ended without a result.
    std::lock_guard lock(m_ExtractState->mutex);
    if (!m_ExtractState->finished) {
      if (!m_ExtractTask.IsDone()) return false;
      m_ExtractState->message = "Extraction did not run";
    }
    // The local pointer is declared outside the block so that the mutex outlives the lock on it.
    // Moving also clears the member, which ends the polling.
    state = std::move(m_ExtractState);
  }
  if (state->succeeded) {
    _steps = ESteps::Done;
    // The status is set before CallFinish, which reads it for the finish record.
    SetStatus(EOperationStatus::Succeed);
    DeleteTempFile();
    CallFinish();
    return false;
  }
  // The archive is kept after a failed extraction, as it passed the check.
  engine::Debug::LogError("Extract zip failed: " + state->message + ", " + state->innerMessage);
  SetError(state->message);
  _steps = ESteps::TryAgain;
  return true;
}

// Waits in unscaled time, so a paused or slowed game does not delay the retry. FailedTryAgain set
// to 3 allows up to four attempts. The timer is left running high for CreateRequest, which reads
// and clears it.
bool DLZipFileOperation::TryAgain() {
  if (_failedTryAgain > 0) {
    _tryAgainTimer += engine::Time::unscaledDeltaTime();
    if (_tryAgainTimer > kTryAgainDelay) {
      --_failedTryAgain;
      _steps = ESteps::CreateRequest;
      engine::Debug::LogWarning("Try again download. Failure reason: " + error());
    }
    return false;
  }
  SetStatus(EOperationStatus::Failed);
  _steps = ESteps::Done;
  // The error callback comes before the finish callback, and neither runs for an attempt that will
  // be retried.
  ReportError();
  CallFinish();
  return false;
}

// Goes through TryAgain with no retries left, so the failure is reported the same way as any
// other.
void DLZipFileOperation::FailWithoutRetry(std::string error) {
  SetError(std::move(error));
  _failedTryAgain = 0;
  _steps = ESteps::TryAgain;
}

void DLZipFileOperation::ReportError() {
  if (error().empty()) return;
  if (_downloaderConfig.DownloadErrorCallback) {
    _downloaderConfig.DownloadErrorCallback({_packageName, _fileName, error(), HttpCode, Step});
  }
  // Status 416 means the requested range does not fit the resource and 410 that it is gone, so the
  // partial file is of no use for resuming. HttpCode keeps the value of the last finished request,
  // whichever stage failed.
  if (_errorCodeList.count(HttpCode) > 0 && FileLength(_tempFilePath)) {
    DeleteTempFile();
    engine::Debug::Log("Temporary file deleted due to error code " + std::to_string(HttpCode));
  }
}

void DLZipFileOperation::CallFinish() {
  if (_downloaderConfig.DownloadFinishCallback) {
    _downloaderConfig.DownloadFinishCallback(
        {_packageName, status() == EOperationStatus::Succeed, _fileName});
  }
}

void DLZipFileOperation::DeleteTempFile() {
  if (_tempFilePath.empty()) return;
  std::error_code ignored;
  // The error_code overload does not throw, and a missing file is no error.
  fs::remove(_tempFilePath, ignored);
}

}  // namespace vg::assets
