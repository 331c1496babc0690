#pragma once
// The login notice: a short text with a date that the operators publish per language on several
// mirrors. Show() fetches it from the fastest mirror in the player's language (once per run: a
// parsed reply is kept) and shows it in the notice panel over the login screen, in the "Login"
// scene under "GMLayer". Calls within a second of the last accepted one are ignored. Replies
// above kMaxReplyBytes are refused. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loader/IAssetHandle.h"
#include "core/singleton/Singleton.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "net/ping/IPingServer.h"
#include "startup/version/VersionRecords.h"

namespace vg::engine {
class WebRequest;
}

namespace vg::startup {

class SysAnnounceView;

struct LoginSysModel {
  std::string time;
  std::string content;
  // The reply body {time, content}; none when it is not such an object.
  static std::optional<LoginSysModel> Parse(const std::string& body, std::string& error);
};

class SysAnnounceCtrl : public core::Singleton<SysAnnounceCtrl>, public net::IPingServer {
 public:
  static constexpr const char* view_addressable = "login/prefabs/sysannouncepanel.prefab";
  static constexpr int IS_SHOW_CODE = 1;
  static constexpr const char* REPLACE_CODE = "{code}";
  static constexpr std::uint64_t kMaxReplyBytes = 1u << 20;
  static constexpr int kRequestTimeoutSeconds = 10;
  static constexpr int kProbeTimeoutSeconds = 3;

  LoginSysDialogInfo m_loginSysDialogInfo;
  float duration = 1.0f;

  void SetLoginSysDialogInfo(LoginSysDialogInfo info) { m_loginSysDialogInfo = std::move(info); }
  void Show();
  void Init();
  engine::Routine ShowSysAnnounce(std::vector<std::string> urls);
  engine::Routine GetRequest(std::string url);
  void Open();
  void Clear() override;
  // Drops the controller without touching its panel or handle (process reset).
  static void ResetForTests();

  const std::optional<LoginSysModel>& Reply() const { return m_loginSysModel; }
  SysAnnounceView* View() const;
  // A fetch (the mirror probe or the request) is running.
  bool RequestInFlight() const { return m_webRequest != nullptr || m_Fetch.IsRunning(); }

  // IPingServer.
  const std::vector<net::PingResult>& Results() const override { return m_Results; }
  void SetResults(std::vector<net::PingResult> results) override { m_Results = std::move(results); }
  bool IsDone() const override { return m_IsDone; }
  void SetIsDone(bool done) override { m_IsDone = done; }

 private:
  friend class core::Singleton<SysAnnounceCtrl>;
  SysAnnounceCtrl() = default;
  bool NoticesOn() const { return m_loginSysDialogInfo.login_notices_show == IS_SHOW_CODE; }

  std::shared_ptr<engine::WebRequest> m_webRequest;
  engine::RoutineHandle m_Fetch;
  std::optional<LoginSysModel> m_loginSysModel;
  engine::Ref<SysAnnounceView> m_view;
  std::shared_ptr<assets::IAssetHandle> m_Loadhandle;
  std::vector<net::PingResult> m_Results;
  bool m_IsDone = false;
  double pre_click_time = 0.0;
  bool m_Shown = false;  // an accepted Show happened (the first is measured from start-up)
};

}  // namespace vg::startup
