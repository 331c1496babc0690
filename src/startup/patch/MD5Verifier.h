#pragma once
// Checks a downloaded patch archive against its expected size and MD5, hashing on a TaskPool
// worker, and deletes a file that does not match so the next download starts clean:
//
//   auto verifier = std::make_shared<MD5Verifier>(path, size, md5, [](auto& path, EVerifyResult r) {...});
//   co_await verifier->Wait();
//
// The size is compared before any byte is read. The hex comparison ignores letter case. The
// callback runs on the main thread exactly once per wait, also for Cancelled (the file is kept
// then). Create with std::make_shared.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/threading/CancellationToken.h"
#include "startup/patch/WaitableObject.h"

namespace vg::startup {

enum class EVerifyResult : std::int32_t {
  Success = 0,
  FileNotExist = 1,
  SizeMismatch = 2,
  FileNotMatch = 3,
  UnknownError = 4,
  Cancelled = 5,
};

const char* EVerifyResultName(EVerifyResult result);

class MD5Verifier : public WaitableObject<VerifyResult>, public std::enable_shared_from_this<MD5Verifier> {
 public:
  using VerifyCallback = std::function<void(const std::string& filePath, EVerifyResult result)>;

  MD5Verifier(std::string filePath, std::int64_t remoteFileSize, std::string remoteVerifyCode,
              VerifyCallback verifyCallback);

  void Cancel() override;
  void Dispose() override;
  void CancelTask();

  // Lower-case hex MD5 of a file, streamed in 64 KiB reads. Throws TaskCanceledFailure when the
  // token is cancelled, IoFailure when the file cannot be read.
  static std::string CalculateMD5(const std::string& filePath, const engine::CancellationToken& token);

 protected:
  void WaitInternal() override;

 private:
  // Worker part: size check and hashing.
  EVerifyResult VerifyOnWorker(const engine::CancellationToken& token);
  void Finish(EVerifyResult result, const std::shared_ptr<engine::CancellationTokenSource>& cts);
  void InvokeCallback(EVerifyResult result);

  std::mutex _ctsLock;
  std::shared_ptr<engine::CancellationTokenSource> _cts;  // guarded by _ctsLock
  const std::string _filePath;
  const std::int64_t _remoteFileSize;
  const std::string _remoteVerifyCode;
  const VerifyCallback _verifyCallback;
};

}  // namespace vg::startup
