#pragma once
// Cooperative cancellation: the owner keeps the source, the work polls the token.
//
//   CancellationTokenSource source;
//   pool.Run([token = source.Token()](const CancellationToken&) { while (!token.IsCancellationRequested()) ...; });
//   source.Cancel();

#include <atomic>
#include <memory>

namespace vg::engine {

class CancellationToken {
 public:
  // A token that is never cancelled.
  CancellationToken() = default;

  bool IsCancellationRequested() const {
    return m_Flag && m_Flag->load(std::memory_order_acquire);
  }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<const std::atomic<bool>> flag) : m_Flag(std::move(flag)) {}

  std::shared_ptr<const std::atomic<bool>> m_Flag;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource() : m_Flag(std::make_shared<std::atomic<bool>>(false)) {}

  // Safe from any thread; cancelling twice is harmless.
  void Cancel() { m_Flag->store(true, std::memory_order_release); }
  bool IsCancellationRequested() const { return m_Flag->load(std::memory_order_acquire); }
  // Tokens stay valid after the source is gone.
  CancellationToken Token() const { return CancellationToken(m_Flag); }

 private:
  std::shared_ptr<std::atomic<bool>> m_Flag;
};

}  // namespace vg::engine
