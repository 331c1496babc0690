#pragma once
// The publisher SDK of the demo build. This Linux build has no Android Java VM, so the client
// program installs the platform layer's stand-in SDK, scripted the way the real one answers a
// player who signs in: the SDK's login succeeds for a demo account, and its root-domain list
// and language are the demo's.

#include "platform/sdk/FakeVantelSdk.h"

namespace vg::app {

class DemoSdk {
 public:
  DemoSdk();

 private:
  platform::FakeVantelSdk m_Sdk;
};

}  // namespace vg::app
