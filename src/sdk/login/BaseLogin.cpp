/*
 * Stores a first language through StoredSettings: when the key already holds text, the write and
 * the Save are both skipped.
 */
#include "sdk/login/BaseLogin.h"

#include "engine/storage/StoredSettings.h"

namespace vg::sdk {

void BaseLogin::InitLanguage(const std::string& value) {
  if (!engine::StoredSettings::GetString(languageKey).empty()) return;
  engine::StoredSettings::SetString(languageKey, value);
  engine::StoredSettings::Save();
}

}  // namespace vg::sdk
