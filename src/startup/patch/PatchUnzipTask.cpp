/*
 * Runs an archive extraction on a pool worker and brings its outcome back to the main thread.
 * WaitInternal creates the cancellation source and starts the job; Extract turns its outcome into
 * a text, empty for success, which is posted to Finish. Finish deletes the archive after a
 * failure, then stores a result and calls the callback, unless the source was cancelled.
 */
#include "startup/patch/PatchUnzipTask.h"

#include <filesystem>

#include "assets/patch/ZipErrors.h"
#include "assets/patch/ZipUtility.h"
#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/threading/TaskPool.h"
#include "startup/patch/PatchFolderCheck.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

namespace {

// Lets Extract tell a stop from a failure by type. It derives from std::exception, so its handler
// must stand before the general one.
class Canceled : public std::runtime_error {
 public:
  Canceled() : std::runtime_error("The operation was canceled.") {}
};

void ThrowIfCancelled(const engine::CancellationToken& token) {
  if (token.IsCancellationRequested()) throw Canceled();
}

// A failure's message with the cause a zip error carries, for the log.
std::string DetailOf(const std::exception& failure) {
  std::string message = failure.what();
  if (const auto* zip = dynamic_cast<const assets::ZipError*>(&failure); zip != nullptr && zip->inner()) {
    message += " (" + zip->innerMessage() + ")";
  }
  return message;
}

}  // namespace

PatchUnzipTask::PatchUnzipTask(std::string filePath, std::string unpackDir, UnpackCallback unpackCallback)
    : _filePath(std::move(filePath)), _unpackDir(std::move(unpackDir)), _unpackCallback(std::move(unpackCallback)) {}

void PatchUnzipTask::Cancel() {
  // The flag goes up before the source is cancelled. WaitInternal stores its source first and
  // reads the flags second, so a Cancel that finds no source yet is still noticed there.
  WaitableObject::Cancel();
  CancelTask();
}

void PatchUnzipTask::Dispose() {
  WaitableObject::Dispose();
  CancelTask();
}

void PatchUnzipTask::CancelTask() {
  std::lock_guard lock(_ctsLock);
  if (_cts) _cts->Cancel();
}

void PatchUnzipTask::WaitInternal() {
  auto cts = std::make_shared<engine::CancellationTokenSource>();
  {
    std::lock_guard lock(_ctsLock);
    _cts = cts;
    if (IsCanceled() || IsDisposed()) cts->Cancel();
  }
  const engine::CancellationToken token = cts->Token();
  std::error_code error;
  // The error-code form does not throw; a path that can't be examined counts as absent. Finish
  // then runs inside Wait, so the callback may come before Wait returns.
  if (!fs::exists(_filePath, error)) {
    Finish("Extract file not found", cts);
    return;
  }
  // Keeps the task alive until Finish has run, even if the caller drops it.
  auto self = shared_from_this();
  engine::TaskPool::Shared().Run([self, cts, token](const engine::CancellationToken&) {
    std::string errorMsg = Extract(self->_filePath, self->_unpackDir, token);
    engine::MainThreadDispatcher::Main().Post(
        [self, cts, errorMsg = std::move(errorMsg)]() mutable { self->Finish(std::move(errorMsg), cts); });
  });
}

std::string PatchUnzipTask::Extract(const std::string& filePath, const std::string& unpackDir,
                                    const engine::CancellationToken& token) {
  try {
    ThrowIfCancelled(token);
    // Staged beside the target and moved in whole: a failure leaves the folder as it was. A patch
    // whose manifest or bundles fail the check is refused before anything moves.
    assets::ZipExtractLimits limits;
    // The patch name is the last path component, "firstpkg" for "Qex/firstpkg"; a trailing slash
    // would make it empty. Passing unpackDir to Check lets a manifest list bundles that are
    // already installed and not in the archive.
    limits.checkStaged = [patchName = fs::path(unpackDir).filename().string(), unpackDir](const std::string& staged) {
      if (auto defect = PatchFolderCheck::Check(patchName, staged, {unpackDir})) {
        throw assets::ZipFormatError("the patch fails its check: " + defect->Describe());
      }
    };
    assets::ZipUtility::ExtractZip(filePath, unpackDir, "", true, token, limits);
    return "";
  } catch (const Canceled&) {
    return "Canceled";
  } catch (const assets::OperationCanceledError&) {
    return "Canceled";
  } catch (const std::exception& failure) {
    // A stop can surface as some other exception, so the token is asked before the failure is
    // logged.
    if (token.IsCancellationRequested()) return "Canceled";
    GLog::Error("[PATCH] [ZipExtractor] Extract " + filePath + " error: " + DetailOf(failure) + "\n");
    return failure.what();
  }
}

void PatchUnzipTask::Finish(std::string errorMsg, const std::shared_ptr<engine::CancellationTokenSource>& cts) {
  std::error_code error;
  // The source decides, not the text: a cancel that arrives after a completed extraction still
  // suppresses the report.
  const bool cancelled = cts->IsCancellationRequested();
  if (!cancelled && !errorMsg.empty() && fs::exists(_filePath, error)) fs::remove(_filePath, error);
  if (cancelled) {
    GLog::Debug("[PATCH] [ZipExtractor] Extract " + _filePath + " canceled.");
  } else if (errorMsg.empty()) {
    ReportSuccess();
  } else {
    ReportFailure(errorMsg);
  }
  // Taken only after the callback, which may therefore call Cancel without blocking on this mutex.
  std::lock_guard lock(_ctsLock);
  if (_cts == cts) _cts.reset();
}

void PatchUnzipTask::ReportSuccess() {
  auto result = std::make_shared<ExtractResult>();
  const WaitArg args[] = {_filePath, _unpackDir};
  result->SetCompleted(true, "", args);
  SetResult(result);
  InvokeCallback(true);
}

void PatchUnzipTask::ReportFailure(const std::string& errorMsg) {
  auto result = std::make_shared<ExtractResult>();
  // Two arguments even here, because ExtractResult reads its fields from exactly two.
  const WaitArg args[] = {_filePath, std::string()};
  result->SetCompleted(false, errorMsg, args);
  SetResult(result);
  InvokeCallback(false);
}

void PatchUnzipTask::InvokeCallback(bool success) {
  if (!_unpackCallback) return;
  try {
    _unpackCallback(_filePath, success);
  } catch (const std::exception& failure) {
    GLog::Error("[PATCH] [ZipExtractor] Unpacking " + _filePath + " error: " + failure.what() + "\n");
  }
}

}  // namespace vg::startup
