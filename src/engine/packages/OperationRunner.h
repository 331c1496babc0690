#pragma once
// Runs the package system's asynchronous operations from one frame phase, "PackageOperations",
// appended after the runtime's own phases. Each frame every running operation started in an
// earlier frame gets OnUpdate, higher priority first (equal priorities in start order); finished
// ones are dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/packages/AsyncOperation.h"

namespace vg::engine {

class OperationRunner final : public RuntimeExtension {
 public:
  explicit OperationRunner(Runtime& runtime);
  ~OperationRunner() override;

  // The current runtime's runner.
  static OperationRunner& Get();

  // Calls OnStart at once (an operation may finish inside it); a running one is then updated
  // from the next frame on. An operation that was started before is ignored.
  void Start(std::shared_ptr<AsyncOperation> operation);
  std::size_t RunningCount() const { return m_Running.size(); }

 private:
  void Update();

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<std::shared_ptr<AsyncOperation>> m_Running;  // ordered by priority, then start
};

}  // namespace vg::engine
