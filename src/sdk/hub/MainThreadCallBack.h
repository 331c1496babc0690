#pragma once
// A component that runs callback objects on the main thread: any thread hands it parameters,
// and in the component's next Update a new T is executed with them.
//
//   struct Paid : ILocalCallback { void SetParams(std::vector<std::any> p) override; void Execute() override; };
//   node->AddComponent<MainThreadCallBack<Paid>>()->RunOnMainThread({std::string(order)});
//
// Appending takes the list's lock and sets an atomic flag; Update reads the flag without the lock,
// swaps the entries out under the lock and executes them outside it, each guarded.

#include <any>
#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/log/GLog.h"
#include "engine/scene/Behaviour.h"

namespace vg::sdk {

class ILocalCallback {
 public:
  virtual ~ILocalCallback() = default;
  virtual void Execute() = 0;
  virtual void SetParams(std::vector<std::any> objs) = 0;
};

template <class T>
class MainThreadCallBack : public engine::Behaviour {
  static_assert(std::is_base_of_v<ILocalCallback, T> && std::is_default_constructible_v<T>,
                "MainThreadCallBack<T> needs a default-constructible ILocalCallback");

 public:
  // Any thread.
  void RunOnMainThread(std::vector<std::any> objs) {
    auto callback = std::make_unique<T>();
    callback->SetParams(std::move(objs));
    std::lock_guard lock(m_Mutex);
    m_Callbacks.push_back(std::move(callback));
    m_CallbacksPending.store(true, std::memory_order_release);
  }

  std::size_t PendingCount() const {
    std::lock_guard lock(m_Mutex);
    return m_Callbacks.size();
  }

 protected:
  void Update() override {
    if (!m_CallbacksPending.load(std::memory_order_acquire)) return;
    {
      std::lock_guard lock(m_Mutex);
      m_ExecuteCallbacks.swap(m_Callbacks);
      m_CallbacksPending.store(false, std::memory_order_relaxed);
    }
    for (const std::unique_ptr<T>& callback : m_ExecuteCallbacks) {
      if (!callback) continue;
      try {
        callback->Execute();
      } catch (const std::exception& error) {
        core::GLog::Error(std::string("[MainThreadCallBack] ") + error.what());
      }
    }
    m_ExecuteCallbacks.clear();
  }

  void OnDestroy() override {
    std::lock_guard lock(m_Mutex);
    m_Callbacks.clear();
    m_ExecuteCallbacks.clear();
  }

 private:
  mutable std::mutex m_Mutex;
  std::vector<std::unique_ptr<T>> m_Callbacks;         // guarded by m_Mutex
  std::vector<std::unique_ptr<T>> m_ExecuteCallbacks;  // main thread
  std::atomic<bool> m_CallbacksPending{false};
};

}  // namespace vg::sdk
