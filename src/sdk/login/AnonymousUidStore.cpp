/*
 * Keeps one guest id in the stored settings and makes new ones. Reads go through Stored, which may
 * first copy an id over from the save file, and then through ParseGuid, so callers get the
 * standard form or nothing. NewGuid does not store its result; that takes a call to Set.
 */
#include "sdk/login/AnonymousUidStore.h"

#include <cctype>
#include <random>

#include "core/save/GamePlayerData.h"
#include "engine/storage/StoredSettings.h"

namespace vg::sdk {

namespace {
std::string Stored() {
  std::string value = engine::StoredSettings::GetString(AnonymousUidStore::kKey);
  if (value.empty()) {
    if (core::GamePlayerData* store = core::GamePlayerData::Instance()) {
      value = store->GetData("login", "loginInfo", AnonymousUidStore::kKey, "");
      // Saved at once so that later reads find it in the settings. The text is copied as it is;
      // TryGet checks it on reading.
      if (!value.empty()) {
        engine::StoredSettings::SetString(AnonymousUidStore::kKey, value);
        engine::StoredSettings::Save();
      }
    }
  }
  return value;
}
}  // namespace

std::optional<std::string> AnonymousUidStore::ParseGuid(std::string_view text) {
  // The size test comes first because front() and back() need a non-empty view. A mixed pair such
  // as "{" with ")" is not stripped, and the extra two characters then fail the length tests.
  if (text.size() >= 2 && ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')'))) {
    text = text.substr(1, text.size() - 2);
  }
  std::string hex;
  if (text.size() == 36) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Groups of 8-4-4-4-12 put the hyphens at 8, 13, 18 and 23. A hyphen elsewhere or a missing
      // one is refused, which leaves exactly 32 characters in hex.
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      if (dash != (text[i] == '-')) return std::nullopt;
      if (!dash) hex.push_back(text[i]);
    }
  } else if (text.size() == 32) {
    hex = std::string(text);
  } else {
    return std::nullopt;
  }
  for (char& c : hex) {
    // The cast matters because isxdigit is undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

bool AnonymousUidStore::TryGet(std::string& uid) {
  std::optional<std::string> parsed = ParseGuid(Stored());
  // On failure uid is emptied, so no earlier value is left in it.
  uid = parsed.value_or(std::string());
  return parsed.has_value();
}

bool AnonymousUidStore::HasAnonymousUser() {
  std::string uid;
  return TryGet(uid);
}

bool AnonymousUidStore::Set(std::string_view uid) {
  std::optional<std::string> parsed = ParseGuid(uid);
  // Invalid text leaves the stored id unchanged.
  if (!parsed) return false;
  engine::StoredSettings::SetString(kKey, *parsed);
  engine::StoredSettings::Save();
  return true;
}

void AnonymousUidStore::Clear() {
  engine::StoredSettings::SetString(kKey, "");
  engine::StoredSettings::Save();
}

std::string AnonymousUidStore::NewGuid() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(32, '0');
  for (char& c : hex) c = kHex[digit(device)];
  hex[12] = '4';                          // version 4
  // Gives 8, 9, a or b: a drawn 14 becomes 14 & 3 = 2, and 8 + 2 picks 'a'.
  hex[16] = kHex[8 + (digit(device) & 3)];  // variant 10xx
  // The dereference holds because hex is always 32 hex digits here.
  return *ParseGuid(hex);
}

}  // namespace vg::sdk
