#pragma once
// The proxy of the activity's permission callback "com.mrkt.qd.OnPermissionCallback": its Java
// methods raise the three events, on the Java thread that calls them. Subscribe before handing
// the proxy to the activity.

#include "engine/base/Delegate.h"
#include "platform/android/AppActivity.h"

namespace vg::sdk {

class NotificationPermissionCallback final : public platform::OnPermissionCallbackProxy {
 public:
  engine::Event<> OnGranted;
  engine::Event<> OnDenied;
  engine::Event<> OnIgnored;

  void onGranted() override { OnGranted.Invoke(); }
  void onDenied() override { OnDenied.Invoke(); }
  void onIgnored() override { OnIgnored.Invoke(); }
};

}  // namespace vg::sdk
