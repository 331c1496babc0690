#pragma once
// The localisation manager: the language configuration and the current language's table, loaded
// synchronously from the first package.
//
//   configuration  "firstpkg/localization/language_config"  {"languages": ["en", "ch", ...]}
//   table          "firstpkg/localization/lang_" + code       {"33637": "Loading ", ...}
//
// Init resolves the current language against the configuration (the stored choice, else the
// device's language, else "en"; stored when nothing was), loads its table into VgLocalizeUtil,
// then runs the start-up hooks: the copy of the start-up text file (installed by the start-up
// library) and the language report to the login SDK (installed by the SDK area when it has one).
// Reset drops the table and loads the current language's table again. A missing or broken file
// is logged and leaves the table empty (every lookup then answers ""). Main thread.

#include <functional>
#include <string>
#include <vector>

#include "core/singleton/Singleton.h"

namespace vg::widgets {

class L10NMgr : public core::Singleton<L10NMgr> {
 public:
  static constexpr const char* kConfigAddress = "firstpkg/localization/language_config";
  static constexpr const char* kTablePrefix = "firstpkg/localization/lang_";
  // Larger tables are refused.
  static constexpr std::size_t kMaxTableBytes = 8u << 20;

  void Init();
  void Reset();

  const std::string& CurrentCode() const { return m_Code; }
  const std::vector<std::string>& Languages() const { return m_Languages; }
  bool IsInitialized() const { return m_Initialized; }

  using Hook = std::function<void(const std::string& code)>;
  static void SetStartupTextCopier(std::function<void()> copier);
  static void SetLanguageReporter(Hook reporter);
  static void ResetHooksForTests();

 private:
  friend class core::Singleton<L10NMgr>;
  L10NMgr() = default;
  void LoadConfig();
  void LoadTable();

  std::vector<std::string> m_Languages;
  std::string m_Code;
  bool m_Initialized = false;
};

}  // namespace vg::widgets
