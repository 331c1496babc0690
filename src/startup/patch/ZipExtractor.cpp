/*
 * Unpacks an archive in two stages on a pool worker, first into a temporary folder and then by
 * moving file after file into the target. WaitInternal prepares the folders and starts the job, or
 * goes straight to Finish when the preparation fails. Extract hands its outcome on as a text,
 * empty for success. Finish cleans up and reports; the cancellation source it consults is the one
 * Cancel and Dispose reach through _cts.
 */
#include "startup/patch/ZipExtractor.h"

#include <filesystem>
#include <random>
#include <vector>

#include "assets/patch/ZipErrors.h"
#include "assets/patch/ZipUtility.h"
#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/base/HexText.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/threading/TaskPool.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

namespace {

// A type of its own, so that Extract can answer a stop without logging an error.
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

ZipExtractor::ZipExtractor(std::string filePath, std::string unpackDir, UnpackCallback unpackCallback)
    : _filePath(std::move(filePath)), _unpackDir(std::move(unpackDir)), _unpackCallback(std::move(unpackCallback)) {}

void ZipExtractor::Cancel() {
  // Flag first, source second: WaitInternal does the reverse, storing its source and then reading
  // the flags, so neither order of arrival loses a cancel.
  WaitableObject::Cancel();
  CancelTask();
}

void ZipExtractor::Dispose() {
  WaitableObject::Dispose();
  CancelTask();
}

void ZipExtractor::CancelTask() {
  std::lock_guard lock(_ctsLock);
  if (_cts) _cts->Cancel();
}

std::string ZipExtractor::MakeTempFolderName(const std::string& unpackDir) {
  // One generator per thread, seeded once, so calls from several threads need no lock.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  unsigned char bytes[16];
  for (int i = 0; i < 2; ++i) {
    const std::uint64_t value = random();
    // Takes the low byte first: a value ending in 0x0102 puts 02, then 01 into the array.
    for (int b = 0; b < 8; ++b) bytes[i * 8 + b] = static_cast<unsigned char>(value >> (8 * b));
  }
  // Without the trailing separators the new folder is a sibling of the target: "Qex/a/" gives
  // "Qex/a_temp_...", not a folder inside "Qex/a". A lone "/" stays.
  std::string target = unpackDir;
  while (target.size() > 1 && (target.back() == '/' || target.back() == '\\')) target.pop_back();
  return target + "_temp_" + engine::LowerHex(bytes, sizeof bytes);
}

void ZipExtractor::WaitInternal() {
  auto cts = std::make_shared<engine::CancellationTokenSource>();
  {
    std::lock_guard lock(_ctsLock);
    _cts = cts;
    if (IsCanceled() || IsDisposed()) cts->Cancel();
  }
  const engine::CancellationToken token = cts->Token();
  std::string temp;
  try {
    temp = MakeTempFolderName(_unpackDir);
    std::error_code error;
    fs::create_directories(temp, error);
    if (error) throw std::system_error(error, "create " + temp);
  } catch (const std::exception& failure) {
    // The empty folder name tells Finish that there is nothing to remove.
    Finish(failure.what(), "", cts);
    return;
  }
  std::error_code error;
  if (!fs::exists(_filePath, error)) {
    // The temporary folder exists by now, so its name goes along for Finish to delete.
    Finish("Extract file not found", temp, cts);
    return;
  }
  fs::create_directories(_unpackDir, error);
  if (error) {
    GLog::Error("[PATCH] [ZipExtractor] Extract " + _filePath + " error: " + error.message() + "\n");
    Finish(error.message(), temp, cts);
    return;
  }
  // The captured pointer holds the object until Finish has run on the main thread. The job watches
  // this object's own token and ignores the one the pool passes.
  auto self = shared_from_this();
  engine::TaskPool::Shared().Run([self, temp, cts, token](const engine::CancellationToken&) {
    std::string errorMsg = Extract(self->_filePath, temp, self->_unpackDir, token);
    engine::MainThreadDispatcher::Main().Post(
        [self, temp, cts, errorMsg = std::move(errorMsg)]() mutable { self->Finish(std::move(errorMsg), temp, cts); });
  });
}

std::string ZipExtractor::Extract(const std::string& filePath, const std::string& temp, const std::string& unpackDir,
                                  const engine::CancellationToken& token) {
  try {
    ThrowIfCancelled(token);
    assets::ZipUtility::ExtractZip(filePath, temp, "", true, token);
    ThrowIfCancelled(token);
    // The paths are collected before the first move, because it is unspecified whether a directory
    // iterator notices changes made while it runs. Just files are listed, so an empty folder of
    // the archive does not reach the target.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(temp)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    const fs::path tempRoot(temp);
    const fs::path targetRoot(unpackDir);
    for (const fs::path& file : files) {
      // Asked before each file, so a cancel takes effect between two moves; files already moved
      // stay in the target.
      ThrowIfCancelled(token);
      // The path below the temporary folder is kept: "Qex/a_temp_.../pkg/x" becomes "pkg/x" under
      // the target.
      const fs::path target = targetRoot / fs::relative(file, tempRoot);
      fs::create_directories(target.parent_path());
      std::error_code ignored;
      // Usually there is no old file, so this outcome is ignored; an obstacle that remains makes
      // the rename below throw.
      fs::remove(target, ignored);
      // A rename can't cross file systems, so the temporary folder must share one with the target.
      fs::rename(file, target);
    }
    return "";
  } catch (const Canceled&) {
    return "Canceled";
  } catch (const assets::OperationCanceledError&) {
    return "Canceled";
  } catch (const std::exception& failure) {
    if (token.IsCancellationRequested()) return "Canceled";
    GLog::Error("[PATCH] [ZipExtractor] Extract " + filePath + " error: " + DetailOf(failure) + "\n");
    return failure.what();
  }
}

void ZipExtractor::Finish(std::string errorMsg, const std::string& temp,
                          const std::shared_ptr<engine::CancellationTokenSource>& cts) {
  std::error_code error;
  // Comes before the cancel check, so a cancelled run is cleaned up too.
  if (!temp.empty() && fs::exists(temp, error)) fs::remove_all(temp, error);
  // Read once, so that deleting the archive and reporting follow the same answer.
  const bool cancelled = cts->IsCancellationRequested();
  if (!cancelled && !errorMsg.empty() && fs::exists(_filePath, error)) fs::remove(_filePath, error);
  if (cancelled) {
    GLog::Debug("[PATCH] [ZipExtractor] Extract " + _filePath + " canceled.");
  } else if (errorMsg.empty()) {
    ReportSuccess();
  } else {
    ReportFailure(errorMsg);
  }
  // The lock is not held during the callback, which may call Cancel or Dispose itself.
  std::lock_guard lock(_ctsLock);
  if (_cts == cts) _cts.reset();
}

void ZipExtractor::ReportSuccess() {
  auto result = std::make_shared<ExtractResult>();
  const WaitArg args[] = {_filePath, _unpackDir};
  result->SetCompleted(true, "", args);
  SetResult(result);
  InvokeCallback(true);
}

void ZipExtractor::ReportFailure(const std::string& errorMsg) {
  auto result = std::make_shared<ExtractResult>();
  const WaitArg args[] = {_filePath, std::string()};
  result->SetCompleted(false, errorMsg, args);
  // Stored before the callback runs, so a callback that reads Result finds the failure.
  SetResult(result);
  InvokeCallback(false);
}

void ZipExtractor::InvokeCallback(bool success) {
  if (!_unpackCallback) return;
  // An exception from the callback is logged here, so Finish still goes on to release the source.
  try {
    _unpackCallback(_filePath, success);
  } catch (const std::exception& failure) {
    GLog::Error("[PATCH] [ZipExtractor] Unpacking " + _filePath + " error: " + failure.what() + "\n");
  }
}

}  // namespace vg::startup
