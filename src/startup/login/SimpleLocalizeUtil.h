#pragma once
// The few start-up texts needed before the localisation tables can load (the repair dialog, the
// splash dialog's title), from "Simple_Localize.txt": the persistent copy when there is a valid
// one, else the built-in resource "Splash/Simple_Localize". The file is a JSON object from text
// id ("33652") to entries {"Code": "en", "Content": "..."}.
//
//   std::string title = SimpleLocalizeUtil::Instance().GetLocalizeString(LanguageId::REPAIR_FIX_RES);
//
// Read once, at the first Instance(); a text of the current language, else the "en" one, else
// "Unknown". A persistent copy that is not valid JSON counts as missing. The localisation
// manager refreshes the persistent copy from the first package on every start
// (CopyLocalizeFileToPersistentDataPath, written through a ".tmp" sibling and a rename), so a
// changed text reaches the dialogs from the next run on. Main thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton/Singleton.h"

namespace vg::startup {

class SimpleLocalizeUtil : public core::Singleton<SimpleLocalizeUtil> {
 public:
  static constexpr const char* LOCALIZE_FILE_NAME = "Simple_Localize.txt";
  static constexpr const char* LOCALIZE_FILE_PATH = "Splash/Simple_Localize";
  static constexpr const char* LOCALIZE_ADDRESS = "firstpkg/localization/simple_localize.txt";
  static constexpr const char* CODE_KEY = "Localization_Code";
  static constexpr const char* DEFAULT_ZONE_CODE = "en";
  static constexpr const char* kUnknown = "Unknown";
  // Larger start-up text files are refused.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  struct LocalizeData {
    std::string Code;
    std::string Content;
  };

  std::string GetLocalizeString(int languageId) const;
  // The stored language choice, else the device language, else "en"; not stored.
  std::string GetCurCode() const;
  // Copies the first package's start-up text file over the persistent one. A failure is logged
  // and keeps the old copy.
  static void CopyLocalizeFileToPersistentDataPath();

  void Initialize() override;
  void Clear() override {}

  // Parses a start-up text file; none when it is not a JSON object. Entries that are not
  // {"Code", "Content"} objects of texts are skipped.
  static std::optional<std::map<std::string, std::vector<LocalizeData>>> ParseFile(std::string_view text);

 private:
  friend class core::Singleton<SimpleLocalizeUtil>;
  SimpleLocalizeUtil() = default;

  std::optional<std::map<std::string, std::vector<LocalizeData>>> _localizeData;
  std::string _curZoneCode;
};

}  // namespace vg::startup
