/*
 * Picks the language and fills the localize table from JSON text assets. Init reads the language
 * list, settles the code, loads that language's table and then runs the hooks; Reset reloads the
 * table without reading the list again. LoadTable builds its address from m_Code, so the code must
 * be set first. Load and parse failures are logged and end in an empty list or table.
 */
#include "widgets/text/L10NMgr.h"

#include <algorithm>
#include <unordered_map>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/log/Guarded.h"
#include "engine/packages/PackageAssets.h"
#include "engine/storage/JsonText.h"
#include "engine/storage/StoredSettings.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::widgets {

namespace {

std::function<void()>& Copier() {
  static std::function<void()> s_Copier;
  return s_Copier;
}

L10NMgr::Hook& Reporter() {
  static L10NMgr::Hook s_Reporter;
  return s_Reporter;
}

// The text of a text asset of the first package, synchronously; empty (logged) when it is missing.
std::string LoadText(const std::string& address) {
  // Declared outside the try so that it is released on the failure path as well.
  std::shared_ptr<assets::IAssetHandle> handle;
  std::string text;
  try {
    handle = assets::AssetManager::LoadAssetAsyncByUnmanaged<engine::TextAsset>(address);
    if (handle) {
      handle->WaitForCompletion();
      if (auto asset = handle->GetAssetObject().As<engine::TextAsset>()) text = asset->text();
    }
  } catch (const std::exception& error) {
    core::GLog::Error("[L10NMgr] load " + address + " failed: " + error.what());
  }
  if (handle) handle->Release();
  if (text.empty()) core::GLog::Error("[L10NMgr] no text at " + address);
  return text;
}

std::optional<nlohmann::json> ParseObject(const std::string& address, const std::string& text) {
  // LoadText has already logged this case.
  if (text.empty()) return std::nullopt;
  if (text.size() > L10NMgr::kMaxTableBytes) {
    core::GLog::Error("[L10NMgr] " + address + " is too large");
    return std::nullopt;
  }
  std::string error;
  std::optional<nlohmann::json> json = engine::ParseJsonText(text, error);
  if (!json || !json->is_object()) {
    core::GLog::Error("[L10NMgr] " + address + " is not a JSON object" + (error.empty() ? "" : ": " + error));
    return std::nullopt;
  }
  return json;
}

}  // namespace

void L10NMgr::Init() {
  LoadConfig();
  std::string code = VgLocalizeUtil::GetCurCode();
  const bool known = std::find(m_Languages.begin(), m_Languages.end(), code) != m_Languages.end();
  // An unlisted code falls back to the default only when a list was read; without one the code
  // cannot be checked and is kept.
  if (!known && !m_Languages.empty()) code = VgLocalizeUtil::kDefaultCode;
  if (code.empty()) code = VgLocalizeUtil::kDefaultCode;
  m_Code = code;
  // Written only if no code is stored yet and a list was read, so a failed config load does not
  // fix a choice for later runs.
  if (engine::StoredSettings::GetString(VgLocalizeUtil::kCodeKey, "").empty() && !m_Languages.empty()) {
    engine::StoredSettings::SetString(VgLocalizeUtil::kCodeKey, m_Code);
  }
  LoadTable();
  m_Initialized = true;
  // The hooks come last, so they run with the code settled and the table in place.
  if (Copier()) engine::GuardedCall(nullptr, Copier());
  if (Reporter()) engine::GuardedCall(nullptr, [&] { Reporter()(m_Code); });
}

void L10NMgr::Reset() {
  VgLocalizeUtil::SetLocalizeTable({});
  if (m_Code.empty()) m_Code = VgLocalizeUtil::GetCurCode();
  LoadTable();
}

void L10NMgr::LoadConfig() {
  // Emptied first, so each early return leaves an empty list, which Init takes as "cannot check".
  m_Languages.clear();
  const std::string text = LoadText(kConfigAddress);
  std::optional<nlohmann::json> json = ParseObject(kConfigAddress, text);
  if (!json) return;
  auto languages = json->find("languages");
  if (languages == json->end() || !languages->is_array()) return;
  for (const auto& entry : *languages) {
    if (entry.is_string()) m_Languages.push_back(entry.get<std::string>());
  }
}

void L10NMgr::LoadTable() {
  const std::string address = kTablePrefix + m_Code;
  std::optional<nlohmann::json> json = ParseObject(address, LoadText(address));
  std::unordered_map<int, std::string> table;
  if (json) {
    for (const auto& [key, value] : json->items()) {
      if (!value.is_string()) continue;
      try {
        std::size_t used = 0;
        const int id = std::stoi(key, &used);
        // stoi also accepts a number followed by other text, hence the length test: "12" uses 2 of
        // 2 characters and is kept, "12a" uses 2 of 3 and is skipped, "abc" throws.
        if (used == key.size()) table[id] = value.get<std::string>();
      } catch (const std::exception&) {
        // not a text id: skipped
      }
    }
  }
  // Runs after a failed load too, so texts of an earlier language do not remain.
  VgLocalizeUtil::SetLocalizeTable(std::move(table));
}

void L10NMgr::SetStartupTextCopier(std::function<void()> copier) { Copier() = std::move(copier); }
void L10NMgr::SetLanguageReporter(Hook reporter) { Reporter() = std::move(reporter); }
void L10NMgr::ResetHooksForTests() {
  // The copier is installed once by the start-up area's registration and stays.
  Reporter() = nullptr;
}

}  // namespace vg::widgets
