#pragma once
// A handle over one operation of the engine's asset package. Validity, release, the done flag,
// progress and the awaitable task forward to the operation; a released operation is no longer
// valid. The base delivers nothing and neither subscribes nor waits; the handles in
// QexLoadHandles.h add what each kind of load delivers.
//
//   auto task = handle->Task();
//   co_await task;   // named first: see the co_await note in docs/architecture.md

#include <memory>

#include "assets/loader/IAssetHandle.h"
#include "engine/packages/AsyncOperation.h"

namespace vg::assets {

class QexBaseLoadHandle : public IAssetHandle {
 public:
  explicit QexBaseLoadHandle(std::shared_ptr<engine::AsyncOperation> coreHandle);

  bool IsValid() const override;
  void Release() override;
  bool IsDone() const override;
  // Succeeded and failed as the package says; none or processing give None.
  AssetLoadStatus Status() const override;
  // A new exception with the operation's last error text on every read (also when nothing
  // failed, then with an empty text).
  std::exception_ptr OperationException() const override;
  virtual std::shared_ptr<const engine::AsyncOperation> Task() const { return m_CoreHandle; }
  // 0..1.
  virtual float PercentComplete() const;
  engine::Ref<engine::Object> GetAssetObject() override { return nullptr; }
  engine::Ref<engine::Scenode> GetScenode() override { return nullptr; }
  void RegistCompleteHandle(std::function<void()> complete) override {}
  void WaitForCompletion() override {}

  const std::shared_ptr<engine::AsyncOperation>& coreHandle() const { return m_CoreHandle; }

 protected:
  // Calls `complete` (when given) once the operation reports completion, at once when it has
  // already finished. The package refuses, with an error, an operation that was released.
  void SubscribeOnce(std::function<void()> complete);
  // The package's synchronous completion.
  void CompleteSynchronously();

 private:
  std::shared_ptr<engine::AsyncOperation> m_CoreHandle;
};

}  // namespace vg::assets
