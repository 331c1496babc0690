#pragma once
// The unpacking step of a patch download: an awaitable task around the asset library's zip
// extractor (assets::ZipExtractor through ZipUtility::ExtractZip), which stages every entry
// beside the patch's folder and moves the files in only when all are out, replacing files of the
// same relative path, keeping the others, and putting replaced ones back when a move fails.
// Entries that would land outside the folder ("../x", "/abs", links) are refused, so nothing is
// written outside it. The staged files must pass PatchFolderCheck (the manifests parse, their
// bundles are present with their sizes) before anything moves in. A failed unpack deletes the archive so the next attempt downloads it again;
// a cancelled one keeps it and reports nothing.
//
//   auto unzip = std::make_shared<PatchUnzipTask>(zipPath, folder, [](auto& path, bool ok) {...});
//   co_await unzip->Wait();
//
// The extraction runs on a TaskPool worker; reporting and the callback on the main thread.
// Create with std::make_shared.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/threading/CancellationToken.h"
#include "startup/patch/WaitableObject.h"

namespace vg::startup {

class PatchUnzipTask : public WaitableObject<ExtractResult>, public std::enable_shared_from_this<PatchUnzipTask> {
 public:
  using UnpackCallback = std::function<void(const std::string& filePath, bool success)>;

  PatchUnzipTask(std::string filePath, std::string unpackDir, UnpackCallback unpackCallback);

  void Cancel() override;
  void Dispose() override;
  void CancelTask();

 protected:
  void WaitInternal() override;

 private:
  // Worker part. Empty on success, else the error text.
  static std::string Extract(const std::string& filePath, const std::string& unpackDir,
                             const engine::CancellationToken& token);
  void Finish(std::string errorMsg, const std::shared_ptr<engine::CancellationTokenSource>& cts);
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
