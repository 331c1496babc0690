#pragma once
// The crash-report SDK as the application sees it: a log of breadcrumbs and custom keys that
// travel with the next crash report. The product's vendor SDK is not part of this build; the
// installed SDK does nothing until a real or fake one is installed.

#include <string_view>

namespace vg::platform {

class ICrashReportSdk {
 public:
  virtual ~ICrashReportSdk() = default;
  // Both are called on the main thread only; either may throw.
  virtual void Log(std::string_view message) = 0;
  virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
};

class CrashReportSdk {
 public:
  static ICrashReportSdk& Current();
  // nullptr restores the built-in SDK that drops everything. The SDK must outlive its installation.
  static void Install(ICrashReportSdk* sdk);
};

}  // namespace vg::platform
