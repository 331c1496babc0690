#pragma once
// What the version procedure's tests share: the demo content (seen through a content folder of
// links, so that the tests can add root settings of their own), a root object with or without
// remote content, the packages and localisation as the first procedures leave them, a loopback
// game API answering a queue of replies, a service-host strategy that records its reports, the
// bus events of the version check recorded in order, and frames at 60 per second.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/messaging/BusRecords.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/domains/DefaultDomain.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/ClientServices.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/login/DialogViews.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"
#include "widgets/text/L10NMgr.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup::test {

constexpr double kDt = 1.0 / 60.0;

// The default host strategy, with every report it gets written down.
class RecordingDomain final : public sdk::DefaultDomain {
 public:
  std::vector<std::string> calls;  // "fail <url>", "success <url>", "env <name>"

  void SetEnv(core::DomainEnv env) override { calls.push_back("env " + std::string(sdk::ToString(env))); }
  void MarkFail(sdk::DomainService service, std::string_view url) override {
    if (service == sdk::DomainService::GameApi) calls.push_back("fail " + std::string(url));
    DefaultDomain::MarkFail(service, url);
  }
  void MarkSuccess(sdk::DomainService service, std::string_view url) override {
    if (service == sdk::DomainService::GameApi) calls.push_back("success " + std::string(url));
    DefaultDomain::MarkSuccess(service, url);
  }
};

// The game API: GET /api/update_v2/index answers the queued replies in turn, then the last.
class VersionApiStub {
 public:
  VersionApiStub() {
    m_Http.server().Get(VersionProcedure::kRequestPath, [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(m_Mutex);
      m_Targets.push_back(request.target);
      std::string reply = m_Replies.empty() ? m_Last : m_Replies.front();
      if (!m_Replies.empty()) m_Replies.pop_front();
      m_Last = reply;
      response.set_content(reply, "application/json");
    });
    m_Http.Start();
  }
  void Queue(std::string reply) {
    std::lock_guard lock(m_Mutex);
    m_Replies.push_back(std::move(reply));
  }
  std::vector<std::string> Targets() const {
    std::lock_guard lock(m_Mutex);
    return m_Targets;
  }
  std::string Host() const { return m_Http.Url(""); }

 private:
  vg::test::LoopbackHttpServer m_Http;
  mutable std::mutex m_Mutex;
  std::deque<std::string> m_Replies;
  std::string m_Last = R"({"code":1,"msg":"ok","time":0,"data":{}})";
  std::vector<std::string> m_Targets;
};

// A host that accepts connections and never answers (until destroyed).
class SilentHost {
 public:
  SilentHost() {
    m_Http.server().Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      ++m_Requests;
      m_Http.WaitUntilReleased();
      response.status = 504;
    });
    m_Http.Start();
  }
  ~SilentHost() { m_Http.Release(); }
  std::string Host() const { return m_Http.Url(""); }
  int Requests() const { return m_Requests.load(); }

 private:
  vg::test::LoopbackHttpServer m_Http;
  std::atomic<int> m_Requests{0};
};

// One update step whose answers the test scripts.
class ScriptedStep final : public IUpdater {
 public:
  ScriptedStep(std::string name, std::vector<std::string>& journal) : m_Name(std::move(name)), m_Journal(journal) {}

  std::function<bool()> isActive;
  std::function<engine::Routine()> update;
  IUpdateHost* procedure = nullptr;

  void Init(IUpdateHost& owner) override {
    procedure = &owner;
    m_Journal.push_back(m_Name + ".Init");
  }
  bool IsActive() override {
    m_Journal.push_back(m_Name + ".IsActive");
    return isActive ? isActive() : false;
  }
  engine::Routine Update() override {
    m_Journal.push_back(m_Name + ".Update");
    return update ? update() : engine::Routine();
  }

 private:
  std::string m_Name;
  std::vector<std::string>& m_Journal;
};

// The procedure with its update steps replaced.
class TestVersionProcedure final : public VersionProcedure {
 public:
  // As the procedure does before its request, for tests that run the request alone.
  void StartCheckForTests() { _VersionCheckStarted = true; }
  ScriptedStep& AddStep(std::string name, std::vector<std::string>& journal, bool hotfix = false) {
    if (!m_Replaced) {
      _Updaters.clear();
      m_Replaced = true;
    }
    auto step = std::make_unique<ScriptedStep>(std::move(name), journal);
    ScriptedStep& ref = *step;
    if (hotfix) m_Hotfix.insert(step.get());
    _Updaters.push_back(std::move(step));
    return ref;
  }

 protected:
  bool IsHotfixStep(const IUpdater& updater) const override { return m_Hotfix.count(&updater) != 0; }

 private:
  bool m_Replaced = false;
  std::set<const IUpdater*> m_Hotfix;
};

// What the version check put on the bus, in order.
struct BusEvent {
  BusEvent(std::string name, std::string text = {}, int kind = 0, core::ThinkingAnalyInfo record = {},
           VersionInfo info = {})
      : name(std::move(name)), text(std::move(text)), kind(kind), record(std::move(record)), info(std::move(info)) {}

  std::string name;
  std::string text;               // the URL, the button, or the end's result
  int kind = 0;                   // result kind of a request end, update type of a check end
  core::ThinkingAnalyInfo record;
  VersionInfo info;
};

class VersionFixture : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LinkContent();
    WriteResource("VersionTest/Remote/SystemSettings", SystemSettings(true));
    WriteResource("VersionTest/Local/SystemSettings", SystemSettings(false));
    RegisterClientServices();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    engine::StoredSettings::SetString("Localization_Code", "en");
    domain = new RecordingDomain();
    sdk::DomainsMgr::Instance().SetDomainForTests(std::unique_ptr<sdk::BaseDomain>(domain));
    RecordBus();
    engine::Scenode::Create("GMLayer");
  }

  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : logs->Lines()) std::fprintf(stderr, "  log: %s\n", line.message.substr(0, 300).c_str());
    }
    sdk::DomainsMgr::UnInitialize();
    core::GLog::ResetForTests();
    core::BuiltinConfig::ResetForTests();
    EngineTest::TearDown();
  }

  static std::string SystemSettings(bool remote) {
    return std::string(R"({"type": "SystemSettings", "m_RunInBackground": true, "m_TargetFrameRate": 60, "m_UseRemoteAsset": )") +
           (remote ? "true" : "false") + "}";
  }

  // The content folder shows the demo content through links; resources/ is a folder of its own
  // so that the tests can add settings beside the demo's.
  void LinkContent() {
    namespace fs = std::filesystem;
    const fs::path demo = VG_TEST_CONTENT_DIR;
    const fs::path here = content.path();
    for (const auto& entry : fs::directory_iterator(demo)) {
      if (entry.path().filename() == "resources") continue;
      fs::create_directory_symlink(entry.path(), here / entry.path().filename());
    }
    fs::create_directories(here / "resources");
    for (const auto& entry : fs::directory_iterator(demo / "resources")) {
      fs::create_symlink(entry.path(), here / "resources" / entry.path().filename());
    }
  }

  // The root object (remote content on or off), the packages as the asset-package procedure
  // leaves them and the localisation tables.
  void MakeRoot(bool remote, const std::string& settings = {}) {
    root = engine::Scenode::Create("Root")->AddComponent<core::GameManager>(
        settings.empty() ? std::string(remote ? "VersionTest/Remote" : "VersionTest/Local") : settings);
    root->gameConfig().debug = false;
    auto packages = engine::Resources::Load<QexAssetProcedure>("Settings/Startups/QexAssetStartup");
    ASSERT_TRUE(packages);
    engine::RoutineHandle run = root->StartRoutine(packages->Execute(*root));
    for (int i = 0; i < 100 && run.IsRunning(); ++i) Step(kDt);
    ASSERT_FALSE(run.IsRunning());
    widgets::L10NMgr::Instance().Init();
  }

  void Frames60(int count) { Frames(count, kDt); }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    return vg::test::RunFramesUntil(clock, done, maxFrames, kDt);
  }

  static std::string Text(int id) { return widgets::VgLocalizeUtil::GetLocalizeString(id); }

  // The login dialog once it shows a content containing `text`; null when none came.
  LoginDialogController* WaitForDialog(const std::string& text, int maxFrames = 3000) {
    LoginDialogController* found = nullptr;
    RunUntil(
        [&] {
          LoginDialogController* view = LoginDialogController::Instance();
          if (view == nullptr || !view->node()->activeSelf() || view->ContentText() == nullptr) return false;
          if (view->ContentText()->text().find(text) == std::string::npos) return false;
          found = view;
          return true;
        },
        maxFrames);
    return found;
  }
  // Presses retry on the dialog showing `text`; false when none came.
  bool PressRetry(const std::string& text) {
    LoginDialogController* view = WaitForDialog(text);
    if (view == nullptr) return false;
    view->OnClickConfirm();
    return true;
  }

  // Names of the recorded events, in order.
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const BusEvent& event : bus) names.push_back(event.name);
    return names;
  }
  std::vector<std::string> RequestEndCodes() const {
    std::vector<std::string> codes;
    for (const BusEvent& event : bus) {
      if (event.name == "ON_VERSION_REQUEST_END") codes.push_back(event.record.customCode);
    }
    return codes;
  }

  core::GameManager* root = nullptr;
  RecordingDomain* domain = nullptr;  // owned by DomainsMgr
  std::vector<BusEvent> bus;

 private:
  void RecordBus() {
    using core::Messenger;
    using core::ThinkingAnalyInfo;
    for (const char* name : {"ON_VERSION_CHECK_START", "ON_VERSION_REQUEST_START", "ON_TQ_VERSION_CHECK_END"}) {
      Messenger::AddListener(name, [this, name] { bus.push_back({name}); });
    }
    for (const char* name : {"ON_VERSION_REQUEST_TIME_OUT", "ON_VERSION_REQUEST_ERROR"}) {
      Messenger::AddListener<ThinkingAnalyInfo>(name, [this, name](const ThinkingAnalyInfo& record) {
        bus.push_back({name, record.url, 0, record});
      });
    }
    Messenger::AddListener<std::string, int, ThinkingAnalyInfo>(
        "ON_VERSION_REQUEST_END", [this](const std::string& url, int kind, const ThinkingAnalyInfo& record) {
          bus.push_back({"ON_VERSION_REQUEST_END", url, kind, record});
        });
    Messenger::AddListener<bool, std::int32_t, VersionInfo>(
        "ON_VERSION_CHECK_END", [this](bool result, std::int32_t type, const VersionInfo& info) {
          bus.push_back({"ON_VERSION_CHECK_END", result ? "true" : "false", type, {}, info});
        });
    Messenger::AddListener<std::string, std::string, bool>(
        "ON_BTN_RELEASE", [this](const std::string& button, const std::string& code, bool) {
          BusEvent event{"ON_BTN_RELEASE", button};
          event.record.customCode = code;
          bus.push_back(event);
        });
  }
};

}  // namespace vg::startup::test
