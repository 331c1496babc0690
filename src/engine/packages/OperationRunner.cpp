#include "engine/packages/OperationRunner.h"

#include <algorithm>

namespace vg::engine {

OperationRunner::OperationRunner(Runtime& runtime) : m_Runtime(runtime) {
  m_Phase = runtime.Loop().AppendPhase("PackageOperations", [this] { Update(); });
}

OperationRunner::~OperationRunner() {
  m_Runtime.Loop().RemovePhase(m_Phase);
  // Operations still running die with the runtime; their owners only see them unfinished.
  m_Running.clear();
}

OperationRunner& OperationRunner::Get() { return Runtime::Current().Extension<OperationRunner>(); }

void OperationRunner::Start(std::shared_ptr<AsyncOperation> operation) {
  if (!operation || operation->Status() != OperationStatus::None || !operation->IsValid()) return;
  operation->Begin(m_Runtime.TimeData().frameCount);
  if (operation->IsDone()) return;
  auto at = std::find_if(m_Running.begin(), m_Running.end(), [&](const auto& running) {
    return running->Priority() < operation->Priority();
  });
  m_Running.insert(at, std::move(operation));
}

void OperationRunner::Update() {
  const std::int64_t frame = m_Runtime.TimeData().frameCount;
  // Operations may start others or finish each other while they run: work on a copy.
  auto snapshot = m_Running;
  for (auto& operation : snapshot) {
    if (operation->m_StartFrame < frame) operation->Step();
  }
  std::erase_if(m_Running, [](const auto& operation) { return operation->IsDone(); });
}

}  // namespace vg::engine
