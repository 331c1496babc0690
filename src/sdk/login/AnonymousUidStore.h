#pragma once
// The guest id: GUID text under the stored-settings key "anonymouseuid" (taken over from the save
// file "login", section "loginInfo", key "anonymouseuid" when the key is empty). Main thread.

#include <optional>
#include <string>
#include <string_view>

namespace vg::sdk {

class AnonymousUidStore {
 public:
  static constexpr const char* kKey = "anonymouseuid";

  // The standard lower-case hyphenated form of a GUID written as 32 hex digits, optionally
  // hyphenated 8-4-4-4-12 and optionally in braces or parentheses; nullopt otherwise.
  static std::optional<std::string> ParseGuid(std::string_view text);

  static bool TryGet(std::string& uid);
  static bool HasAnonymousUser();
  static bool Set(std::string_view uid);
  static void Clear();
  static std::string NewGuid();
};

}  // namespace vg::sdk
