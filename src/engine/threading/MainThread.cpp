#include "engine/threading/MainThread.h"

#include <atomic>
#include <thread>

namespace vg::engine {

namespace {
// A default-constructed id names no thread: "not recorded yet".
std::atomic<std::thread::id> s_MainThread{};
}  // namespace

void SetMainThread() { s_MainThread.store(std::this_thread::get_id(), std::memory_order_release); }

bool IsMainThread() {
  const std::thread::id main = s_MainThread.load(std::memory_order_acquire);
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

}  // namespace vg::engine
