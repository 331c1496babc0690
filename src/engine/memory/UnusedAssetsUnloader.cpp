/*
 * Runs a placeholder unload as an asynchronous operation that frees nothing itself. Each request
 * is counted and handed to the OperationRunner, whose updates complete it unless the runtime's
 * shared held flag is set.
 */
#include "engine/memory/UnusedAssetsUnloader.h"

#include "engine/loop/Runtime.h"
#include "engine/packages/OperationRunner.h"

namespace vg::engine {
namespace {

class UnloaderState final : public RuntimeExtension {
 public:
  explicit UnloaderState(Runtime&) {}
  int started = 0;
  bool held = false;
};

UnloaderState& State() { return Runtime::Current().Extension<UnloaderState>(); }

class UnloadUnusedAssetsOperation final : public AsyncOperation {
 private:
  // Finishes at its first update, one frame after the start, unless held.
  void OnUpdate() override {
    // The flag is read at each update, so releasing it lets operations already running finish.
    if (!State().held) Succeed();
  }
  // A synchronous wait completes the operation directly, without consulting the held flag.
  void OnWaitForAsyncComplete() override { Succeed(); }
};

}  // namespace

std::shared_ptr<AsyncOperation> UnusedAssetsUnloader::UnloadUnusedAssets() {
  ++State().started;
  auto operation = std::make_shared<UnloadUnusedAssetsOperation>();
  OperationRunner::Get().Start(operation);
  return operation;
}

int UnusedAssetsUnloader::StartedCount() { return State().started; }

void UnusedAssetsUnloader::SetHeld(bool held) { State().held = held; }

bool UnusedAssetsUnloader::IsHeld() { return State().held; }

}  // namespace vg::engine
