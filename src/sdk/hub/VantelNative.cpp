/*
 * Implements the two back ends the hub chooses between. The Android one finds the SDK's Java class
 * when first needed, gives it a VantelEventBridge for incoming events and forwards calls by name;
 * standard exceptions are logged and become false, empty text or no effect. The default one only
 * logs, so callers need no channel checks of their own.
 */
#include "sdk/hub/VantelNative.h"

#include "core/log/GLog.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/hub/VantelMethods.h"

namespace vg::sdk {

using core::GLog;

std::shared_ptr<platform::IJavaClass> VantelAndroidNative::GetVantel() {
  // Only a found class is cached. After a failure m_Vantel stays null and the next call looks
  // again, which gives a registration retry its chance to succeed.
  if (m_Vantel) return m_Vantel;
  try {
    m_Vantel = platform::JavaClasses::Find(VantelMethods::kClassName);
  } catch (const std::exception& error) {
    GLog::ErrorFormat("[VantelEventHub] GetVantel exception: {0}", error.what());
    m_Vantel = nullptr;
  }
  return m_Vantel;
}

bool VantelAndroidNative::TryRegister() {
  try {
    // Each attempt makes a new bridge, and the member keeps it alive after this method returns.
    _bridge = std::make_shared<VantelEventBridge>();
    std::shared_ptr<platform::IJavaClass> vantel = GetVantel();
    if (!vantel) {
      GLog::Warning("[VantelEventHub] EnsureRegistered skip: Vantel is null");
      return false;
    }
    vantel->CallStatic(VantelMethods::SetEventHandle, {_bridge});
    GLog::Info("[VantelEventHub] Vantel setEventHandle registered");
    // Success means only that the call did not throw; its result is not looked at. A false return
    // makes the hub count a failure and retry.
    return true;
  } catch (const std::exception& error) {
    GLog::ErrorFormat("[VantelEventHub] EnsureRegistered exception: {0}", error.what());
    return false;
  }
}

void VantelAndroidNative::CallStatic(const std::string& methodName, const JavaArgs& args) {
  std::shared_ptr<platform::IJavaClass> vantel = GetVantel();
  if (!vantel) {
    GLog::Warning("[VantelEventHub] CallStatic " + methodName + " skip: Vantel is null");
    return;
  }
  GLog::Debug("[VantelEventHub] CallStatic " + methodName);
  try {
    vantel->CallStatic(methodName, args);
  } catch (const std::exception& error) {
    GLog::ErrorFormat("[VantelEventHub] CallStatic {0} exception: {1}", methodName, error.what());
  }
}

std::string VantelAndroidNative::CallStaticString(const std::string& methodName, const JavaArgs& args) {
  std::shared_ptr<platform::IJavaClass> vantel = GetVantel();
  if (!vantel) {
    GLog::Warning("[VantelEventHub] CallStatic<String> " + methodName + " skip: Vantel is null");
    return {};
  }
  GLog::Debug("[VantelEventHub] CallStatic<String> " + methodName);
  try {
    platform::JavaValue result = vantel->CallStatic(methodName, args);
    // An answer of another type than string gives empty text, the same as a failed call.
    if (const auto* text = std::get_if<std::string>(&result)) return *text;
    return {};
  } catch (const std::exception& error) {
    GLog::ErrorFormat("[VantelEventHub] CallStatic<{0}> {1} exception: {2}", "String", methodName, error.what());
    return {};
  }
}

bool VantelDefaultNative::TryRegister() {
  GLog::Debug("[VantelEventHub] EnsureRegistered skip: default native");
  // True although nothing was registered: the hub then counts itself as registered and does not
  // spend its retries on a back end without events.
  return true;
}

void VantelDefaultNative::CallStatic(const std::string& methodName, const JavaArgs&) {
  GLog::Debug("[VantelEventHub] CallStatic " + methodName + " skip: default native");
}

std::string VantelDefaultNative::CallStaticString(const std::string& methodName, const JavaArgs&) {
  GLog::Debug("[VantelEventHub] CallStatic<String> " + methodName + " skip: default native");
  return {};
}

}  // namespace vg::sdk
