#pragma once
// The MD5 check of a downloaded temp file. The file is read on a worker task; the operation
// polls the task's result on the main thread in its updates.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "assets/patch/PatchOperation.h"
#include "engine/threading/TaskPool.h"

namespace vg::assets {

enum class EVerifyResult : std::int32_t {
  None = 0,
  Succeed = 1,
  FileCrcError = -1,      // the MD5 differs
  FileOverflow = -2,      // longer than expected
  FileNotComplete = -3,   // shorter than expected
  DataFileNotExisted = -4,
  Exception = -7,         // the check itself failed
};

const char* VerifyResultName(EVerifyResult result);

struct TempFileElement {
  std::string tempFilePath;
  std::string fileCode;  // expected MD5, lower-case hexadecimal
  std::int64_t fileSize = 0;
};

class DM5VerifyTempFileOperation final : public PatchOperation {
 public:
  enum class ESteps : std::int32_t { None = 0, VerifyFile = 1, Waiting = 2, Done = 3 };

  // `pool` runs the check; the shared pool when none is given.
  explicit DM5VerifyTempFileOperation(TempFileElement element, engine::TaskPool* pool = nullptr);
  // Cancels a check still running; its result is dropped.
  ~DM5VerifyTempFileOperation() override;

  EVerifyResult VerifyResult() const { return m_VerifyResult; }

  // The check itself, as the worker runs it.
  static EVerifyResult Verify(const TempFileElement& element, const engine::CancellationToken& token);

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnAbort() override;

 private:
  TempFileElement _element;
  ESteps _steps = ESteps::None;
  EVerifyResult m_VerifyResult = EVerifyResult::None;
  engine::TaskPool* m_Pool;
  engine::TaskHandle _verifyTask;
  std::shared_ptr<std::atomic<std::int32_t>> m_TaskResult;
};

}  // namespace vg::assets
