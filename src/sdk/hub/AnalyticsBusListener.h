#pragma once
// The analytics side of the start-up's bus events: the package steps of the asset-package
// procedure and the patch manager, and the hot-fix updater's failures, each turned into one
// analytics event and flushed at once.
//
//   "ON_INIT_OFFLINEPLAYMODE", "ON_INIT_PACKAGEVERSION", "ON_REQUEST_PACKAGEVERSION",
//   "ON_UPDATE_FIRST_PKG" (event, package, result, message): `event` with "pkgName", "result"
//       ("成功" when result is "success", else "失败") and "exception" (the message);
//   "ON_UPDATE_FIRST_PKG" (kind, patch, message), the hot-fix updater's failure form: `kind`
//       with "pkgName", "result" "失败" and "exception".
// An empty package name is logged as an error to the engine log (after the send for the package
// steps, before it for the failure form).
//
// Listen() adds the listeners once (a second call adds nothing); StopListening() removes them.
// Main thread, as the bus.

#include <string>

namespace vg::sdk {

class AnalyticsBusListener {
 public:
  static constexpr const char* kSuccessText = "成功";
  static constexpr const char* kFailureText = "失败";

  static void Listen();
  static void StopListening();
  static bool IsListening();
  // Forgets the listeners without touching the bus (process reset; the bus is reset on its own).
  static void ResetForTests();

  AnalyticsBusListener() = delete;
};

}  // namespace vg::sdk
