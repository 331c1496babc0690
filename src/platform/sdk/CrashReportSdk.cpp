/*
 * Swaps the crash-report SDK behind an atomic pointer; breadcrumbs and keys go nowhere until one
 * is installed.
 */
#include "platform/sdk/CrashReportSdk.h"

#include <atomic>

namespace vg::platform {
namespace {

class NullCrashReportSdk final : public ICrashReportSdk {
 public:
  void Log(std::string_view) override {}
  void SetCustomKey(std::string_view, std::string_view) override {}
};

NullCrashReportSdk s_Null;
std::atomic<ICrashReportSdk*> s_Current{&s_Null};

}  // namespace

ICrashReportSdk& CrashReportSdk::Current() { return *s_Current.load(std::memory_order_acquire); }

void CrashReportSdk::Install(ICrashReportSdk* sdk) {
  // Null maps to the do-nothing object, so the pointer that Current dereferences is never null.
  s_Current.store(sdk ? sdk : &s_Null, std::memory_order_release);
}

}  // namespace vg::platform
