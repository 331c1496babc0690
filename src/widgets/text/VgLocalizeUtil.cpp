/*
 * Resolves which language code the client uses and serves texts by id from an in-memory table. The
 * code comes from the stored setting, then an installed provider, then the system locale mapped
 * through a fixed list, then the default. The provider and the table are process-wide statics
 * without locking, so calls belong on one thread; lookups find nothing until SetLocalizeTable has
 * filled the table.
 */
#include "widgets/text/VgLocalizeUtil.h"

#include <cctype>

#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/StoredSettings.h"

namespace vg::widgets {

namespace {

std::function<std::string()>& Provider() {
  static std::function<std::string()> s_Provider;
  return s_Provider;
}

std::unordered_map<int, std::string>& Table() {
  static std::unordered_map<int, std::string> s_Table;
  return s_Table;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a signed char above 0x7F would give.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string VgLocalizeUtil::CodeForSystemLanguage(std::string_view localeTag) {
  // "zh_Hant_TW", "zh-TW", "pt_BR": language, then script or region.
  const std::string tag = Lower(localeTag);
  // Without a separator find_first_of returns npos, so the whole tag is the language and rest
  // stays empty.
  const std::string language = tag.substr(0, tag.find_first_of("_-"));
  const std::string rest = language.size() < tag.size() ? tag.substr(language.size() + 1) : std::string();
  struct Row {
    const char* language;
    const char* code;
  };
  static constexpr Row kTable[] = {
      {"en", "en"}, {"vi", "vi-VN"}, {"th", "th"}, {"id", "id"}, {"in", "id"}, {"ja", "ja-JP"},
      {"ko", "ko"}, {"ru", "ru"},    {"pt", "pt"}, {"es", "es"}, {"fr", "fr-FR"}, {"de", "de"},
      {"it", "it"}, {"tr", "tr-TR"}, {"hi", "hi"}, {"pl", "pl"}, {"ar", "ar"},
  };
  if (language == "zh") {
    // Script or region decides the Chinese variant: "zh-TW" leaves rest "tw" and gives "zh";
    // "zh_Hans_CN" or a bare "zh" gives "ch".
    const bool traditional = rest.find("hant") != std::string::npos || rest.find("tw") != std::string::npos ||
                             rest.find("hk") != std::string::npos || rest.find("mo") != std::string::npos;
    return traditional ? "zh" : "ch";
  }
  for (const Row& row : kTable) {
    if (language == row.language) return row.code;
  }
  return {};
}

std::string VgLocalizeUtil::ResolveDeviceLanguageCode() {
  if (Provider()) {
    std::string code = Provider()();
    if (!code.empty()) return code;
  }
  std::string code = CodeForSystemLanguage(engine::SystemInfo::SystemLanguage());
  return code.empty() ? std::string(kDefaultCode) : code;
}

std::string VgLocalizeUtil::GetCurCode() {
  std::string stored = engine::StoredSettings::GetString(kCodeKey, "");
  return stored.empty() ? ResolveDeviceLanguageCode() : stored;
}

std::string VgLocalizeUtil::GetLocalizeString(int id, std::span<const core::FormatArg> args) {
  const auto found = Table().find(id);
  if (found == Table().end()) return {};
  if (args.empty()) return found->second;
  try {
    // Formatting goes into a local string, so text written before a FormatError is dropped and the
    // caller gets the raw entry.
    std::string text;
    core::Format(text, found->second, args);
    return text;
  } catch (const core::FormatError& error) {
    core::GLog::Error(std::string("GetLocalizeString format error: ") + error.what());
    return found->second;
  }
}

void VgLocalizeUtil::SetLocalizeTable(std::unordered_map<int, std::string> table) { Table() = std::move(table); }

void VgLocalizeUtil::ResetForTests() {
  Provider() = nullptr;
  Table().clear();
}

void VgLocalizeUtil::SetDeviceLanguageProvider(std::function<std::string()> provider) {
  Provider() = std::move(provider);
}

}  // namespace vg::widgets
