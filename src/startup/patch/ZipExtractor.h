#pragma once
// Unpacks a verified patch archive into the patch's folder. The archive goes to a fresh folder
// beside the target (target + "_temp_" + 32 hex digits) first; then every file is moved into the
// target, replacing one of the same relative path, and the temporary folder is always removed.
// A failed unpack deletes the archive so the next attempt downloads it again; a cancelled one
// keeps it and reports nothing. Entries that would land outside the folder ("../x", "/abs",
// links) are refused by the zip utility, so nothing is written outside the target.
//
//   auto extractor = std::make_shared<ZipExtractor>(zipPath, folder, [](auto& path, bool ok) {...});
//   co_await extractor->Wait();
//
// The extraction and the moves run on a TaskPool worker; folders, reporting and the callback on
// the main thread. Create with std::make_shared.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/threading/CancellationToken.h"
#include "startup/patch/WaitableObject.h"

namespace vg::startup {

class ZipExtractor : public WaitableObject<ExtractResult>, public std::enable_shared_from_this<ZipExtractor> {
 public:
  using UnpackCallback = std::function<void(const std::string& filePath, bool success)>;

  ZipExtractor(std::string filePath, std::string unpackDir, UnpackCallback unpackCallback);

  void Cancel() override;
  void Dispose() override;
  void CancelTask();

  // "{target}_temp_{guid:N}".
  static std::string MakeTempFolderName(const std::string& unpackDir);

 protected:
  void WaitInternal() override;

 private:
  // Worker part: extraction into `temp`, then the moves. Empty on success, else the error text.
  static std::string Extract(const std::string& filePath, const std::string& temp, const std::string& unpackDir,
                             const engine::CancellationToken& token);
  void Finish(std::string errorMsg, const std::string& temp,
              const std::shared_ptr<engine::CancellationTokenSource>& cts);
  void ReportSuccess();
  void ReportFailure(const std::string& errorMsg);
  void InvokeCallback(bool success);

  std::mutex _ctsLock;
  std::shared_ptr<engine::CancellationTokenSource> _cts;  // guarded by _ctsLock
  const std::string _filePath;
  const std::string _unpackDir;
  const UnpackCallback _unpackCallback;
};

}  // namespace vg::startup
