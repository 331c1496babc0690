/*
 * Turns the configured channel number into one of the defined ChannelType values. ToString is the
 * single table of what is defined: ChannelTypeFromValue rejects a number whose name is empty, so a
 * new enumerator without a case there would be treated as unknown.
 */
#include "sdk/login/ChannelType.h"

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"

namespace vg::sdk {

std::string_view ToString(ChannelType type) {
  switch (type) {
    case ChannelType::TQ_Android: return "TQ_Android";
    case ChannelType::TQ_Ios: return "TQ_Ios";
    case ChannelType::Google: return "Google";
    case ChannelType::IPhone: return "IPhone";
    case ChannelType::TestGoogle: return "TestGoogle";
    case ChannelType::TestIPhone: return "TestIPhone";
  }
  return "";
}

std::optional<ChannelType> ChannelTypeFromValue(std::int32_t value) {
  // The cast is well defined for any 32-bit value because the enum has a fixed underlying type; 3,
  // for instance, gets no name and ends as nullopt.
  const auto type = static_cast<ChannelType>(value);
  if (ToString(type).empty()) return std::nullopt;
  return type;
}

ChannelType LoginSysUtility::ConvertChannelId2ChannelType() {
  try {
    int id = core::BuiltinConfig::Instance().m_Channel;
    // 105 becomes 1 and so TQ_Android, while 7 stays 7, is logged and ends as TestGoogle.
    if (id == 105 || id == 501) id = static_cast<int>(ChannelType::TQ_Android);
    if (std::optional<ChannelType> type = ChannelTypeFromValue(id)) {
      core::GLog::Debug("[LoginSysUtility] channelType:" + std::string(ToString(*type)));
      return *type;
    }
    core::GLog::InfoFormat("ChannelId2ChannelType {0} is not defined.", id);
    return ChannelType::TestGoogle;
  } catch (const std::exception& error) {
    core::GLog::Error(std::string("[LoginSysUtility] ConvertChannelId2ChannelType:") + error.what());
    return ChannelType::TestGoogle;
  }
}

}  // namespace vg::sdk
