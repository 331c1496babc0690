#pragma once
// The smallest asynchronous operation the patch downloads need until the asset-bundle package's
// operation runner takes them over: a status, an error text and a progress, started once and
// updated once per frame on the main thread.
//
//   operation.Start();
//   every frame: operation.Update();   until operation.IsDone()
//   operation.Abort();                 // at any time; ends it as Failed

#include <string>

namespace vg::assets {

enum class EOperationStatus : int { None = 0, Processing = 1, Succeed = 2, Failed = 3 };

class PatchOperation {
 public:
  virtual ~PatchOperation() = default;
  PatchOperation(const PatchOperation&) = delete;
  PatchOperation& operator=(const PatchOperation&) = delete;

  // Only the first call starts the operation.
  void Start();
  // Does nothing before Start or once done.
  void Update();
  // Ends an operation that is not done yet as Failed with "user abort".
  void Abort();

  bool IsDone() const { return m_Status == EOperationStatus::Succeed || m_Status == EOperationStatus::Failed; }
  EOperationStatus status() const { return m_Status; }
  const std::string& error() const { return m_Error; }
  float progress() const { return m_Progress; }

 protected:
  PatchOperation() = default;

  virtual void OnStart() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnAbort() = 0;

  void SetStatus(EOperationStatus status) { m_Status = status; }
  void SetError(std::string error) { m_Error = std::move(error); }
  void SetProgress(float progress) { m_Progress = progress; }

 private:
  EOperationStatus m_Status = EOperationStatus::None;
  std::string m_Error;
  float m_Progress = 0.0f;
};

}  // namespace vg::assets
