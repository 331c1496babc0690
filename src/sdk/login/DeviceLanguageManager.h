#pragma once
// The player's language as the channel's SDK knows it, for the first language choice. Only the
// publisher channels have a provider. Main thread.

#include <optional>
#include <string>

namespace vg::sdk {

class IDeviceLanguageProvider {
 public:
  virtual ~IDeviceLanguageProvider() = default;
  virtual std::string_view ClassName() const = 0;
  // A game language code, or empty text when unknown.
  virtual std::string TryGetGameCliCode() = 0;
};

class TQDeviceLanguageProvider final : public IDeviceLanguageProvider {
 public:
  std::string_view ClassName() const override { return "TQDeviceLanguageProvider"; }
  std::string TryGetGameCliCode() override;
};

class DeviceLanguageManager {
 public:
  // The provider's code, trimmed, when it is not blank; never throws.
  static std::optional<std::string> TryGetGameCliCode();
  static void ResetForTests();
};

}  // namespace vg::sdk
