/*
 * Adapts one package operation to the handle interface and tolerates a null one: queries then give
 * false, None or 0, and commands do nothing. Derived handles opt in to completion and waiting
 * through the two protected helpers at the end.
 */
#include "assets/loader/QexBaseLoadHandle.h"

#include <stdexcept>

namespace vg::assets {

QexBaseLoadHandle::QexBaseLoadHandle(std::shared_ptr<engine::AsyncOperation> coreHandle)
    : m_CoreHandle(std::move(coreHandle)) {}

bool QexBaseLoadHandle::IsValid() const { return m_CoreHandle && m_CoreHandle->IsValid(); }

void QexBaseLoadHandle::Release() {
  if (m_CoreHandle) m_CoreHandle->Release();
}

bool QexBaseLoadHandle::IsDone() const { return m_CoreHandle && m_CoreHandle->IsDone(); }

AssetLoadStatus QexBaseLoadHandle::Status() const {
  if (!m_CoreHandle) return AssetLoadStatus::None;
  switch (m_CoreHandle->Status()) {
    case engine::OperationStatus::Succeeded: return AssetLoadStatus::Succeeded;
    case engine::OperationStatus::Failed: return AssetLoadStatus::Failed;
    default: return AssetLoadStatus::None;
  }
}

// A non-null result does not prove a failure, so check Status() first.
std::exception_ptr QexBaseLoadHandle::OperationException() const {
  return std::make_exception_ptr(std::runtime_error(m_CoreHandle ? m_CoreHandle->Error() : ""));
}

float QexBaseLoadHandle::PercentComplete() const {
  return m_CoreHandle ? m_CoreHandle->Progress() : 0.0f;
}

void QexBaseLoadHandle::SubscribeOnce(std::function<void()> complete) {
  // Without an operation `complete` is dropped and never runs.
  if (!m_CoreHandle) return;
  // The package takes its subscribers out before it calls them, so each runs at most once and
  // nothing stays subscribed afterwards.
  m_CoreHandle->OnCompleted([complete = std::move(complete)] {
    // Tested when the operation completes, because calling an empty std::function would throw
    // std::bad_function_call.
    if (complete) complete();
  });
}

void QexBaseLoadHandle::CompleteSynchronously() {
  if (m_CoreHandle) m_CoreHandle->WaitForAsyncComplete();
}

}  // namespace vg::assets
