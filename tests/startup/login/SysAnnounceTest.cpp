// The login notice against loopback mirrors: the fastest mirror is fetched in the player's
// language, a second show within a second costs nothing, and the panel opens only in the login
// scene under "GMLayer".

#include "startup/login/SysAnnounceCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/WebRequestDriver.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/Lua.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SysAnnounceView.h"
#include "startup/login/support/LoginScreenFixture.h"
#include "support/LoopbackHttpServer.h"

namespace vg::startup::test {
namespace {

constexpr const char* kReply = R"({"time": "2026-12-27", "content": "<b>Maintenance</b> at noon", "extra": 1})";

// A notice mirror: its latency probes (HEAD) wait until the test releases them; GETs answer at once.
class Mirror {
 public:
  explicit Mirror(std::string reply = kReply) : m_Reply(std::move(reply)) {
    m_Http.server().Get(R"(/notice/([\w-]+)\.json)", [this](const httplib::Request& request, httplib::Response& response) {
      m_Http.Record(request);
      if (request.method == "HEAD") m_Http.WaitUntilReleased();
      response.set_content(m_Reply, "application/json");
    });
    m_Http.Start();
  }
  std::string Template() const { return m_Http.Url("/notice/{code}.json"); }
  // The notice URL probed for Japanese players.
  std::string Url() const { return m_Http.Url("/notice/ja.json"); }
  void Release() { m_Http.Release(); }
  int Gets(const std::string& path) const {
    int count = 0;
    for (const auto& request : m_Http.Requests()) count += request.method == "GET" && request.path == path;
    return count;
  }
  int Heads() const {
    int count = 0;
    for (const auto& request : m_Http.Requests()) count += request.method == "HEAD";
    return count;
  }

 private:
  std::string m_Reply;
  vg::test::LoopbackHttpServer m_Http;
};

class SysAnnounceTest : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    InitPackages();
    ASSERT_NE(GameLoginPanel::Instance(), nullptr);
    engine::StoredSettings::SetString("Localization_Code", "ja-JP");
    runtime().Scenes().SetActiveScene(runtime().Scenes().CreateScene("Login"));
    Step(1.0);  // a show in the first second after start-up is ignored
  }

  // Frames at 60 a second until `done` holds, with the mirrors' probes released at their times.
  // The later mirror answers only once the earlier one's answer has been taken in: on a loaded
  // machine the first reply may take longer than the frames between the two releases, and two
  // replies noticed on one frame would tie.
  template <class Done>
  bool RunUntil(Done done, Mirror* at50ms = nullptr, Mirror* at500ms = nullptr) {
    double elapsed = 0;
    for (int frame = 0; frame < 600; ++frame) {
      if (done()) return true;
      if (at50ms != nullptr && elapsed >= 0.05) at50ms->Release();
      const bool earlierTakenIn = at50ms == nullptr || logs->Contains("服务器 " + at50ms->Url() + " 延迟");
      if (at500ms != nullptr && elapsed >= 0.5 && earlierTakenIn) at500ms->Release();
      runtime().Extension<engine::WebRequestDriver>().WaitForActivity(5);
      Step(kDt);
      elapsed += kDt;
    }
    return done();
  }

  static SysAnnounceCtrl& Ctrl() { return SysAnnounceCtrl::Instance(); }
};

TEST_F(SysAnnounceTest, TheFastestMirrorIsFetchedInThePlayersLanguageAndThePanelOpensOverTheScreen) {
  Mirror fast, slow, silent;
  Ctrl().SetLoginSysDialogInfo({1, {slow.Template(), silent.Template(), fast.Template()}});
  Ctrl().Show();
  EXPECT_TRUE(logs->Contains("[System announcement] Show SysAnnounceCtrl True"));
  ASSERT_TRUE(RunUntil([&] { return Ctrl().View() != nullptr; }, &fast, &slow));
  EXPECT_EQ(fast.Gets("/notice/ja.json"), 1);
  EXPECT_EQ(slow.Gets("/notice/ja.json"), 0);
  EXPECT_EQ(silent.Gets("/notice/ja.json"), 0);
  EXPECT_TRUE(logs->Contains("[SysAnnounceCtrl] ja-JP"));

  SysAnnounceView* view = Ctrl().View();
  EXPECT_EQ(view->ContextText()->text(), "<b>Maintenance</b> at noon") << "shown as it came";
  EXPECT_EQ(view->TimeText()->text(), "2026-12-27");
  EXPECT_EQ(view->PanelCanvas()->sortingOrder(), 6000);
  ASSERT_NE(view->node()->parent(), nullptr);
  EXPECT_EQ(view->node()->parent()->GetName(), "GMLayer");
  view->CloseButton()->onClick.Invoke();
  EXPECT_FLOAT_EQ(view->Group()->alpha(), 0.0f);
  EXPECT_FALSE(view->Group()->blocksRaycasts());

  // A later show brings the same panel back without a request.
  Step(1.0);
  Ctrl().Show();
  EXPECT_FLOAT_EQ(view->Group()->alpha(), 1.0f);
  EXPECT_EQ(Ctrl().View(), view);
  EXPECT_EQ(fast.Gets("/notice/ja.json"), 1);
  silent.Release();
}

// The scripts hand the notice settings over as a record with its list of URL templates.
TEST_F(SysAnnounceTest, ScriptsSetTheNoticeUrlsFromAListAndShow) {
  Mirror mirror;
  mirror.Release();
  scripting::LuaState lua;
  lua.DoString(R"(
    local info = LoginSysDialogInfo(0, {"https://unused.invalid/{code}.json"})
    SysAnnounceCtrl.SetLoginSysDialogInfo(info)
    okBad, errBad = pcall(LoginSysDialogInfo, 1, {"https://a.invalid/{code}.json", 5})
    local current = SysAnnounceCtrl.m_loginSysDialogInfo
    current.login_notices_show = 1
    current.login_notices_url = {")" + mirror.Template() + R"("}
    SysAnnounceCtrl.m_loginSysDialogInfo = current
    urls = table.concat(SysAnnounceCtrl.m_loginSysDialogInfo.login_notices_url, " ")
    SysAnnounceCtrl.Show()
  )", "notice");
  EXPECT_EQ(lua.Global().Get<bool>("okBad"), false);
  EXPECT_NE(lua.Global().Get<std::string>("errBad").value_or("").find("entry 2 is a number"), std::string::npos);
  EXPECT_EQ(lua.Global().Get<std::string>("urls"), mirror.Template());
  EXPECT_EQ(Ctrl().m_loginSysDialogInfo, (LoginSysDialogInfo{1, {mirror.Template()}}));
  ASSERT_TRUE(RunUntil([&] { return Ctrl().View() != nullptr; }));
  EXPECT_EQ(mirror.Gets("/notice/ja.json"), 1);
  lua.DoString("done, first = SysAnnounceCtrl.IsDone(), SysAnnounceCtrl.Results[1].Url", "results");
  EXPECT_EQ(lua.Global().Get<bool>("done"), true);
  EXPECT_EQ(lua.Global().Get<std::string>("first").value_or(""), Ctrl().Results().at(0).Url());
}

// The controller's Instance and the view's members, each read back from the panel itself.
TEST_F(SysAnnounceTest, ScriptsReachTheControllersInstanceAndTheView) {
  Mirror mirror;
  mirror.Release();
  scripting::LuaState lua;
  lua.DoString(R"(
    ctrl = SysAnnounceCtrl.Instance
    ctrl:Initialize()
    ctrl:SetLoginSysDialogInfo(LoginSysDialogInfo(1, {")" + mirror.Template() + R"("}))
    shown = ctrl.m_loginSysDialogInfo.login_notices_show
    ctrl:Show()
  )", "instance");
  EXPECT_EQ(lua.Global().Get<int>("shown"), 1);
  EXPECT_EQ(Ctrl().m_loginSysDialogInfo.login_notices_url, std::vector<std::string>{mirror.Template()});
  ASSERT_TRUE(RunUntil([&] { return Ctrl().View() != nullptr; }));
  SysAnnounceView* view = Ctrl().View();
  lua.Global().Set("view", view);
  lua.DoString(R"(
    done, firstUrl = ctrl:IsDone(), ctrl.Results[1].Url
    view:Hide()
  )", "hide");
  EXPECT_EQ(lua.Global().Get<bool>("done"), true);
  EXPECT_EQ(lua.Global().Get<std::string>("firstUrl").value_or(""), Ctrl().Results().at(0).Url());
  EXPECT_FLOAT_EQ(view->Group()->alpha(), 0.0f);
  lua.DoString(R"(
    view.top = 7000
    view:InitView(LoginSysModel("2027-01-01", "New season"))
    view:Show()
  )", "show");
  EXPECT_EQ(view->ContextText()->text(), "New season");
  EXPECT_EQ(view->TimeText()->text(), "2027-01-01");
  EXPECT_FLOAT_EQ(view->Group()->alpha(), 1.0f);
  EXPECT_EQ(view->PanelCanvas()->sortingOrder(), 7000);
  lua.DoString("view:Clear()", "clear");
  view->CloseButton()->onClick.Invoke();
  EXPECT_FLOAT_EQ(view->Group()->alpha(), 1.0f) << "Clear took the close button's listener";
  lua.DoString("ctrl:Clear() ctrl:Open() ctrl:Init()", "rest");
}

TEST_F(SysAnnounceTest, ALanguageWithoutMappingAsksInEnglishAfterTheErrorLog) {
  engine::StoredSettings::SetString("Localization_Code", "xx-YY");
  Mirror mirror;
  mirror.Release();
  Ctrl().SetLoginSysDialogInfo({1, {mirror.Template()}});
  Ctrl().Show();
  ASSERT_TRUE(RunUntil([&] { return Ctrl().Reply().has_value(); }));
  EXPECT_TRUE(logs->Contains("[System announcement] Get language code error: xx-YY"));
  EXPECT_EQ(mirror.Gets("/notice/en.json"), 1);
}

// (The logger drops a line equal to the one before, so only the first show's line is counted.)
TEST_F(SysAnnounceTest, TwoShowsWithinASecondCostOneAndAShowInFlightStartsNoSecondRequest) {
  Mirror mirror;
  Ctrl().SetLoginSysDialogInfo({1, {mirror.Template()}});
  Ctrl().Show();
  Step(0.5);
  Ctrl().Show();
  EXPECT_EQ(logs->Count("[System announcement] Show SysAnnounceCtrl"), 1);
  Step(0.6);
  Ctrl().Show();  // accepted, but the fetch is still running
  EXPECT_TRUE(Ctrl().RequestInFlight());
  mirror.Release();
  ASSERT_TRUE(RunUntil([&] { return Ctrl().View() != nullptr; }));
  EXPECT_EQ(mirror.Heads(), 1);
  EXPECT_EQ(mirror.Gets("/notice/ja.json"), 1);
}

TEST_F(SysAnnounceTest, OutsideTheLoginSceneTheReplyIsKeptAndThePanelWaits) {
  runtime().Scenes().SetActiveScene(runtime().Scenes().CreateScene("World"));
  Mirror mirror;
  mirror.Release();
  Ctrl().SetLoginSysDialogInfo({1, {mirror.Template()}});
  Ctrl().Show();
  ASSERT_TRUE(RunUntil([&] { return Ctrl().Reply().has_value() && !Ctrl().RequestInFlight(); }));
  EXPECT_EQ(Ctrl().View(), nullptr);

  runtime().Scenes().SetActiveScene(runtime().Scenes().CreateScene("Login"));
  Step(1.0);
  Ctrl().Show();
  ASSERT_NE(Ctrl().View(), nullptr);
  EXPECT_EQ(Ctrl().View()->ContextText()->text(), "<b>Maintenance</b> at noon");
  EXPECT_EQ(mirror.Gets("/notice/ja.json"), 1) << "no second request";

  Ctrl().Clear();
  Step(kDt);
  EXPECT_EQ(Ctrl().View(), nullptr);
  Step(1.0);
  Ctrl().Show();
  EXPECT_NE(Ctrl().View(), nullptr) << "made again from the template";
  EXPECT_EQ(mirror.Gets("/notice/ja.json"), 1);
}

TEST_F(SysAnnounceTest, NoticesOffOrAnOversizedReplyShowNothing) {
  Mirror big(std::string(R"({"time":"t","content":")") + std::string(SysAnnounceCtrl::kMaxReplyBytes, 'x') + "\"}");
  big.Release();
  Ctrl().SetLoginSysDialogInfo({0, {big.Template()}});
  Ctrl().Show();
  EXPECT_TRUE(logs->Contains("[System announcement] Show SysAnnounceCtrl False"));
  Frames60(10);
  EXPECT_EQ(big.Heads(), 0);

  Ctrl().SetLoginSysDialogInfo({1, {big.Template()}});
  Step(1.0);
  Ctrl().Show();
  ASSERT_TRUE(RunUntil([&] { return big.Gets("/notice/ja.json") == 1 && !Ctrl().RequestInFlight(); }));
  EXPECT_FALSE(Ctrl().Reply().has_value());
  EXPECT_EQ(Ctrl().View(), nullptr);
}

}  // namespace
}  // namespace vg::startup::test
