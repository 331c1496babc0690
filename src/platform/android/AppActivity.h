#pragma once
// The app's own Android activity (the engine player's current activity), as far as the client
// calls it: the notification permission. The permission answer comes through a proxy of the
// Java interface "com.mrkt.qd.OnPermissionCallback", called on a Java thread. A build without
// an activity (this one) has none installed: Current() is nullptr.

#include <memory>
#include <string>
#include <string_view>

#include "platform/android/JavaInterop.h"

namespace vg::platform {

class OnPermissionCallbackProxy : public JavaProxy {
 public:
  static constexpr const char* kInterfaceName = "com.mrkt.qd.OnPermissionCallback";
  std::string_view InterfaceName() const override { return kInterfaceName; }
  virtual void onGranted() = 0;
  virtual void onDenied() = 0;
  virtual void onIgnored() = 0;
};

class IAppActivity {
 public:
  virtual ~IAppActivity() = default;
  virtual bool hasUserAuthorizedNotificationPermission() = 0;
  virtual void requestNotificationPermission(std::shared_ptr<OnPermissionCallbackProxy> callback) = 0;
  // The Android id; empty when unknown.
  virtual std::string getAndroidId() = 0;
  // The application context (getApplicationContext()); throws JavaException on failure.
  virtual std::shared_ptr<IJavaObject> getApplicationContext() {
    throw JavaException("java.lang.NoSuchMethodError: getApplicationContext");
  }
  // Registers the listener with the foldable-display library ("attachBriselListener"); throws
  // JavaException when the activity lacks the method. The library calls the listener on a
  // Java thread.
  virtual void attachBriselListener(std::shared_ptr<JavaProxy> listener) {
    throw JavaException("java.lang.NoSuchMethodError: attachBriselListener");
  }
};

class AppActivity {
 public:
  static IAppActivity* Current();
  // nullptr: no activity. Must outlive its installation.
  static void Install(IAppActivity* activity);
};

}  // namespace vg::platform
