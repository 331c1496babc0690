/*
 * Keeps the installed activity in one atomic pointer; the release store pairs with the acquire
 * load between threads.
 */
#include "platform/android/AppActivity.h"

#include <atomic>

namespace vg::platform {
namespace {
std::atomic<IAppActivity*> s_Current{nullptr};
}  // namespace

IAppActivity* AppActivity::Current() { return s_Current.load(std::memory_order_acquire); }
void AppActivity::Install(IAppActivity* activity) { s_Current.store(activity, std::memory_order_release); }

}  // namespace vg::platform
