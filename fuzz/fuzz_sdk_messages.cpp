// The publisher SDK's messages and the stored root domains as outside input: the bounded JSON
// reader, the bind state, the stored-value decoder, root-domain rules and host extraction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/log/GLog.h"
#include "sdk/domains/DomainUrlUtil.h"
#include "sdk/hub/SdkJson.h"
#include "sdk/login/TQAccountBindState.h"
#include "sdk/login/TQLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    vg::core::GLog::SetConsoleLogLevel(vg::core::LogLevel::ALL);
    vg::core::GLog::SetFileLogLevel(vg::core::LogLevel::ALL);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto json = vg::sdk::SdkJson::Parse(text)) {
    if (json->is_object()) {
      for (const auto& [key, value] : json->items()) (void)vg::sdk::SdkJson::ScalarText(value);
    } else if (json->is_array()) {
      for (const auto& element : *json) (void)vg::sdk::SdkJson::ScalarText(element);
    }
  }
  if (auto state = vg::sdk::TQAccountBindState::TryParse(text)) (void)state->ToJson();
  (void)vg::sdk::TQLogin::DecodeEasySaveJsonString(std::string(text));

  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('|', start);
    const std::string_view entry = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (auto root = vg::sdk::DomainUrlUtil::NormalizeRootDomain(entry)) {
      // A normalised root is itself valid and stable.
      if (vg::sdk::DomainUrlUtil::NormalizeRootDomain(*root) != root) __builtin_trap();
      (void)vg::sdk::DomainUrlUtil::ComposeServiceUrl(vg::sdk::DomainEnv::Test, vg::sdk::DomainService::GameApi, *root);
    }
    (void)vg::sdk::DomainUrlUtil::ExtractHost(entry);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return 0;
}
