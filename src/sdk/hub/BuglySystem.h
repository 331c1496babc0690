#pragma once
// The client's layer over the crash-report agent: the system created at start-up switches the
// agent's exception handler on, sets the user id and attaches device and graphics facts to every
// report; BuglyManager is the static door through which the version check and the scripts add
// the resource version, the scene and custom data. Main thread, except the report-extras
// handler, which the agent calls from its own thread: it only returns facts captured on the
// main thread (at start and on every screen change) and calls no engine function.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/startup/SystemStartup.h"

namespace vg::sdk {

class IBuglySystem {
 public:
  virtual ~IBuglySystem() = default;
  virtual void Dispose() = 0;
  virtual bool isInitialized() = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetScene(int sceneId) = 0;
  virtual void SetUserData(const std::string& key, const std::string& value) = 0;
  virtual void ReportResVersionOnStartup() = 0;
};

class BuglyManager {
 public:
  // The current runtime's system, not owned (an engine object, kept by Ref: a destroyed one is
  // no longer current); setting a different one disposes the previous one.
  static IBuglySystem* buglySystem();
  static void SetBuglySystem(IBuglySystem* system);
  // A system going away forgets itself (without being disposed again); true when it was current.
  static bool Detach(IBuglySystem* system);

  static bool IsInitialized();
  static void SetUserId(const std::string& userId);
  static void SetScene(int sceneId);
  static void SetUserData(const std::string& key, const std::string& value);
  static void InitBuglyResVersion();

  // Where the installed resource version comes from (the start-up procedures install it); empty
  // text while it is not known.
  static void SetInstalledResVersionProvider(std::function<std::string()> provider);
  static std::string InstalledResVersion();

  // The process reset: empties the copy used without a runtime.
  static void ClearStateWithoutRuntime();
};

class BuglySystem final : public core::SystemBase, public IBuglySystem {
 public:
  static constexpr const char* ResVersionKey = "res_version";
  // The stored-settings string of the last resource version written by the version check.
  static constexpr const char* AppResVersionKey = "app_res_version_key";

  void OnStart() override;
  void OnDestroyed() override;
  void Dispose() override { SystemBase::Dispose(); }

  bool isInitialized() override;
  void SetUserId(const std::string& userId) override;
  void SetScene(int sceneId) override;
  void SetUserData(const std::string& key, const std::string& value) override;
  void ReportResVersionOnStartup() override;

  std::string m_AndroidAppId;
  std::string m_iOSAppId;

  // The report extras as captured last (any thread).
  std::map<std::string, std::string> ReportExtras() const;

 private:
  void CaptureDeviceFacts();
  void OnResolutionChanged(int width, int height);

  // Shared with the agent's handler, which may still run while the system goes away.
  struct Extras {
    std::mutex lock;
    std::map<std::string, std::string> values;  // guarded by lock
  };
  std::shared_ptr<Extras> m_Extras = std::make_shared<Extras>();
  bool m_ResolutionSubscribed = false;
};

class BuglyStartup final : public core::SystemStartup {
 public:
  std::string m_AndroidAppId;
  std::string m_iOSAppId;

  const std::string& androidAppId() const { return m_AndroidAppId; }
  const std::string& iosAppId() const { return m_iOSAppId; }
  void RefreshConfigForBuilder(std::string androidAppId, std::string iosAppId) {
    m_AndroidAppId = std::move(androidAppId);
    m_iOSAppId = std::move(iosAppId);
  }

  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

}  // namespace vg::sdk
