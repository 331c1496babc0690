#pragma once
// The client's language: the code the player chose (stored), or the device's language.
// Language codes are the client's own ("en", "ch" simplified Chinese, "zh" traditional Chinese,
// "ja-JP", "fr-FR", ...).
//
// The publisher SDK, when it knows the device language better than the system, installs its
// provider with SetDeviceLanguageProvider. Main thread.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/text/FormatArg.h"

namespace vg::widgets {

class VgLocalizeUtil {
 public:
  // The stored-settings key of the player's choice.
  static constexpr const char* kCodeKey = "Localization_Code";
  static constexpr const char* kDefaultCode = "en";

  // The device's language code: the publisher SDK's provider, else the system language through
  // the table of the client's languages, else "en".
  static std::string ResolveDeviceLanguageCode();
  // The client code for a system locale tag ("zh_TW" -> "zh", "pt_BR" -> "pt"); empty for a
  // language the client does not have.
  static std::string CodeForSystemLanguage(std::string_view localeTag);

  // A provider that answers empty is passed over. None removes it.
  static void SetDeviceLanguageProvider(std::function<std::string()> provider);

  // The player's stored choice, else the device's language code (not stored here: the
  // localisation configuration that decides which codes exist stores it when it is ready).
  static std::string GetCurCode();

  // The text of an id in the current language; with arguments, formatted with them (on a
  // format error the raw text, after logging "GetLocalizeString format error: " + the reason).
  // Empty for an id the table does not have.
  static std::string GetLocalizeString(int id, std::span<const core::FormatArg> args = {});
  // The same with the arguments given as values: Localize(33612, downloaded, total).
  template <class... Args>
  static std::string Localize(int id, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return GetLocalizeString(id);
    } else {
      const core::FormatArg array[] = {core::FormatArg(args)...};
      return GetLocalizeString(id, array);
    }
  }
  // The table of the current language, as the localisation manager loads it.
  static void SetLocalizeTable(std::unordered_map<int, std::string> table);

  // Forgets the provider and the table.
  static void ResetForTests();
};

}  // namespace vg::widgets
