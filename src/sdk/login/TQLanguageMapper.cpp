#include "sdk/login/TQLanguageMapper.h"

#include <array>

namespace vg::sdk {

namespace {
constexpr std::array<std::string_view, 14> kSdkLanguageSet = {"en", "ar", "tr", "zh", "zhtc", "th", "ja",
                                                              "ko", "de", "fr", "it", "pt", "es", "id"};

std::string_view Trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace

bool TQLanguageMapper::IsSdkLanguage(std::string_view code) {
  for (std::string_view known : kSdkLanguageSet) {
    if (known == code) return true;
  }
  return false;
}

std::string TQLanguageMapper::ToSdk(std::string_view gameCliCode) {
  if (gameCliCode.empty()) return FallbackSdkLang;
  std::string_view sdk = gameCliCode;
  if (gameCliCode == "ch") {
    sdk = "zh";
  } else if (gameCliCode == "zh") {
    sdk = "zhtc";
  } else if (gameCliCode == "ind") {
    sdk = "id";
  }
  return IsSdkLanguage(sdk) ? std::string(sdk) : std::string(FallbackSdkLang);
}

std::optional<std::string> TQLanguageMapper::ToGame(std::string_view sdkLang) {
  std::string_view code = Trim(sdkLang);
  if (code.empty()) return std::nullopt;
  if (code == "zh") return "ch";
  if (code == "zhtc") return "zh";
  if (code == "id") return "ind";
  return std::string(code);
}

}  // namespace vg::sdk
