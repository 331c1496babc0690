/*
 * Hands the hashing to a pool task that shares just a State block with this object, so either side
 * may finish first. The task and Dispose both try to complete that State under its mutex, and
 * whichever gets there first decides whether Result returns a hash or throws.
 */
#include "startup/update/VersionPackageHashCalculator.h"

#include <stdexcept>
#include <utility>

#include "engine/base/Failure.h"
#include "startup/patch/MD5Verifier.h"

namespace vg::startup {

VersionPackageHashCalculator::VersionPackageHashCalculator(std::string filePath) {
  std::shared_ptr<State> state = m_State;
  task = engine::TaskPool::Shared().Run([state, path = std::move(filePath)](const engine::CancellationToken& token) {
    std::string hash;
    std::exception_ptr failure;
    try {
      hash = MD5Verifier::CalculateMD5(path, token);
    } catch (...) {
      // Kept rather than left to escape on the worker, so that Result can rethrow it to its
      // caller.
      failure = std::current_exception();
    }
    std::lock_guard lock(state->mutex);
    if (state->completed) return;  // disposed meanwhile
    state->hash = std::move(hash);
    state->failure = failure;
    state->completed = true;
  });
}

VersionPackageHashCalculator::~VersionPackageHashCalculator() { Dispose(); }

bool VersionPackageHashCalculator::KeepWaiting() const {
  std::lock_guard lock(m_State->mutex);
  return !m_State->completed;
}

std::string VersionPackageHashCalculator::Result() const {
  std::lock_guard lock(m_State->mutex);
  if (!m_State->completed) throw std::logic_error("the package hash is still being computed");
  if (m_State->failure) std::rethrow_exception(m_State->failure);
  return m_State->hash;
}

void VersionPackageHashCalculator::Dispose() {
  task.Cancel();
  std::lock_guard lock(m_State->mutex);
  if (m_State->completed) return;
  m_State->completed = true;
  // Completing with a failure ends a pending wait and makes Result throw instead of returning an
  // empty hash.
  m_State->failure = std::make_exception_ptr(engine::TaskCanceledFailure("The package hash was disposed.", true));
}

}  // namespace vg::startup
