/*
 * Checks a file's size and MD5 on a pool task and turns the outcome into an operation status. The
 * first OnUpdate after OnStart launches the task, and each update then polls a shared atomic
 * integer in which 0 means no result yet. The worker's only output is that integer, so the
 * operation can be aborted or destroyed while the check still runs.
 */
#include "assets/patch/DM5VerifyTempFileOperation.h"

#include <sys/stat.h>

#include <utility>

#include "assets/patch/Md5File.h"

namespace vg::assets {

const char* VerifyResultName(EVerifyResult result) {
  switch (result) {
    case EVerifyResult::None: return "None";
    case EVerifyResult::Succeed: return "Succeed";
    case EVerifyResult::FileCrcError: return "FileCrcError";
    case EVerifyResult::FileOverflow: return "FileOverflow";
    case EVerifyResult::FileNotComplete: return "FileNotComplete";
    case EVerifyResult::DataFileNotExisted: return "DataFileNotExisted";
    case EVerifyResult::Exception: return "Exception";
  }
  // Reached for a number that matches no listed result, which the cast from the stored integer
  // would allow.
  return "Unknown";
}

DM5VerifyTempFileOperation::DM5VerifyTempFileOperation(TempFileElement element, engine::TaskPool* pool)
    : _element(std::move(element)),
      m_Pool(pool != nullptr ? pool : &engine::TaskPool::Shared()),
      m_TaskResult(std::make_shared<std::atomic<std::int32_t>>(0)) {}

DM5VerifyTempFileOperation::~DM5VerifyTempFileOperation() { _verifyTask.Cancel(); }

// Compares sizes before hashing, so a wrong length is found without reading the content: for 1000
// expected bytes, 400 is not complete and 1200 is an overflow. The digest comparison is an exact
// string match, so letter case counts.
EVerifyResult DM5VerifyTempFileOperation::Verify(const TempFileElement& element,
                                                 const engine::CancellationToken& token) {
  try {
    struct stat info {};
    if (::stat(element.tempFilePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      return EVerifyResult::DataFileNotExisted;
    }
    if (info.st_size < element.fileSize) return EVerifyResult::FileNotComplete;
    if (info.st_size > element.fileSize) return EVerifyResult::FileOverflow;
    const std::optional<std::string> md5 = Md5HexOfFile(element.tempFilePath, token);
    if (!md5) return EVerifyResult::Exception;
    return *md5 == element.fileCode ? EVerifyResult::Succeed : EVerifyResult::FileCrcError;
  } catch (...) {
    // Turns any exception into a result, so that the worker still stores a value.
    return EVerifyResult::Exception;
  }
}

void DM5VerifyTempFileOperation::OnStart() { _steps = ESteps::VerifyFile; }

void DM5VerifyTempFileOperation::OnUpdate() {
  if (_steps == ESteps::VerifyFile) {
    // The worker owns copies only, so it may outlive this operation.
    _verifyTask = m_Pool->Run([element = _element, result = m_TaskResult](const engine::CancellationToken& token) {
      result->store(static_cast<std::int32_t>(Verify(element, token)), std::memory_order_release);
    });
    _steps = ESteps::Waiting;
  }
  if (_steps != ESteps::Waiting) return;
  std::int32_t result = m_TaskResult->load(std::memory_order_acquire);
  if (result == 0) {
    if (!_verifyTask.IsDone()) return;
    // Done without a result: the work was skipped or threw.
    result = m_TaskResult->load(std::memory_order_acquire);
    if (result == 0) result = static_cast<std::int32_t>(EVerifyResult::Exception);
  }
  _steps = ESteps::Done;
  m_VerifyResult = static_cast<EVerifyResult>(result);
  if (m_VerifyResult == EVerifyResult::Succeed) {
    SetStatus(EOperationStatus::Succeed);
  } else {
    SetStatus(EOperationStatus::Failed);
    SetError("Failed to verify file : " + _element.tempFilePath +
             " ! ErrorCode : " + VerifyResultName(m_VerifyResult));
  }
}

// Moving to Done stops the polling, so a result stored later by the worker is ignored.
void DM5VerifyTempFileOperation::OnAbort() {
  _verifyTask.Cancel();
  _steps = ESteps::Done;
}

}  // namespace vg::assets
