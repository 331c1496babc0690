#include "platform/android/JavaBridge.h"

#include <atomic>

namespace vg::platform {

namespace {
UnavailableJavaBridge s_Unavailable;
std::atomic<IJavaBridge*> s_Installed{&s_Unavailable};
}  // namespace

IJavaBridge& JavaBridge::Current() { return *s_Installed.load(std::memory_order_acquire); }

void JavaBridge::Install(IJavaBridge* bridge) {
  s_Installed.store(bridge ? bridge : &s_Unavailable, std::memory_order_release);
}

ScopedJavaBridge::ScopedJavaBridge(IJavaBridge& bridge)
    : m_Previous(&JavaBridge::Current()) {
  JavaBridge::Install(&bridge);
}

ScopedJavaBridge::~ScopedJavaBridge() { JavaBridge::Install(m_Previous); }

}  // namespace vg::platform
