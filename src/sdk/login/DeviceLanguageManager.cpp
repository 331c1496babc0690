/*
 * Asks the channel's SDK for a language and converts the answer to a game code. The first request
 * picks a provider by channel and keeps it in s_Provider; later requests reuse it, or its absence.
 * The provider calls the native side and maps the answer, and DeviceLanguageManager trims the
 * result and turns blank text into nullopt. Failures derived from std::exception are logged and
 * count as no language.
 */
#include "sdk/login/DeviceLanguageManager.h"

#include <functional>
#include <map>
#include <memory>

#include "core/log/GLog.h"
#include "sdk/domains/DomainUrlUtil.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/hub/VantelMethods.h"
#include "sdk/login/ChannelType.h"
#include "sdk/login/TQLanguageMapper.h"

namespace vg::sdk {

using core::GLog;

namespace {
// Means that a provider was looked for, not that one was found; s_Provider may still be null when
// this is true.
bool s_Inited = false;
std::unique_ptr<IDeviceLanguageProvider> s_Provider;

const std::map<ChannelType, std::function<std::unique_ptr<IDeviceLanguageProvider>()>>& ProviderTypes() {
  static const std::map<ChannelType, std::function<std::unique_ptr<IDeviceLanguageProvider>()>> types = {
      {ChannelType::TQ_Android, [] { return std::make_unique<TQDeviceLanguageProvider>(); }},
      {ChannelType::TQ_Ios, [] { return std::make_unique<TQDeviceLanguageProvider>(); }},
  };
  return types;
}

void EnsureInit() {
  if (s_Inited) return;
  // Set before the work, so a channel without a provider or a failed creation is not tried again
  // until ResetForTests.
  s_Inited = true;
  try {
    const ChannelType channel = LoginSysUtility::ConvertChannelId2ChannelType();
    auto it = ProviderTypes().find(channel);
    if (it == ProviderTypes().end()) {
      GLog::DebugFormat("[DeviceLanguageManager] no provider for channel={0}", ToString(channel));
      return;
    }
    s_Provider = it->second();
    if (!s_Provider) {
      GLog::Warning("[DeviceLanguageManager] create provider failed type=vg::sdk::TQDeviceLanguageProvider");
      return;
    }
    GLog::DebugFormat("[DeviceLanguageManager] provider={0} channel={1}", s_Provider->ClassName(), ToString(channel));
  } catch (const std::exception& error) {
    // Drops a provider that was created before a later step threw, so a failed set-up leaves none.
    s_Provider.reset();
    GLog::Warning(std::string("[DeviceLanguageManager] EnsureInit failed: ") + error.what());
  }
}
}  // namespace

std::string TQDeviceLanguageProvider::TryGetGameCliCode() {
  if (!VantelEventHub::IsNativeAvailable()) return {};
  try {
    const std::string answer = VantelEventHub::CallStaticString(VantelMethods::GetLanguage);
    // An answer that the mapper does not know becomes empty text, which the manager reports as
    // nullopt.
    const std::string code = TQLanguageMapper::ToGame(answer).value_or(std::string());
    GLog::Debug("[TQDeviceLanguageProvider] sdk=" + answer + " -> game=" + code);
    return code;
  } catch (const std::exception& error) {
    GLog::Warning(std::string("[TQDeviceLanguageProvider] GetLanguage failed: ") + error.what());
    return {};
  }
}

std::optional<std::string> DeviceLanguageManager::TryGetGameCliCode() {
  try {
    EnsureInit();
    if (!s_Provider) return std::nullopt;
    const std::string code = DomainUrlUtil::Trim(s_Provider->TryGetGameCliCode());
    if (code.empty()) return std::nullopt;
    return code;
  } catch (const std::exception& error) {
    GLog::Warning(std::string("[DeviceLanguageManager] TryGetGameCliCode failed: ") + error.what());
    return std::nullopt;
  }
}

void DeviceLanguageManager::ResetForTests() {
  // Both are cleared together: with the flag left true, the next request would find no provider
  // and never create one.
  s_Inited = false;
  s_Provider.reset();
}

}  // namespace vg::sdk
