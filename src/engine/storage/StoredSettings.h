#pragma once
// The engine's small key/value store for settings that outlive a run.
//
// A key holds one value of one type; reading it as another type gives the default. The store is
// loaded from "StoredSettings.json" in the persistent data folder on first use and written back
// by Save() (the runtime saves when it shuts down). Save writes a sibling ".tmp" file and renames
// it over the old one, so a crash mid-write leaves the previous settings intact. A file that
// cannot be read is kept as "StoredSettings.json.bad" (earlier such copies as ".bad.2" to
// ".bad.5", oldest last) and the store starts empty; an entry that cannot be read (a wrong type,
// a number out of range) is skipped with a warning and the others are kept.
// Keys longer than kMaxKeyBytes and strings longer than kMaxStringBytes are refused with a
// warning. Safe from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace vg::engine {

class StoredSettings {
 public:
  static constexpr std::size_t kMaxKeyBytes = 1024;
  static constexpr std::size_t kMaxStringBytes = 1024 * 1024;
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
  static constexpr const char* kFileName = "StoredSettings.json";

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the store when it changed since it was loaded or last saved; false when the write
  // failed (logged; the changes stay in memory and the next Save tries again).
  static bool Save();

  // Drops what is in memory, unsaved changes included, and loads the file again from the
  // current persistent data folder.
  static void Reload();
  // Forgets everything in memory; the next use loads the file again.
  static void ResetForTests();

  // The file the store is loaded from and saved to.
  static std::string FilePath();
};

}  // namespace vg::engine
