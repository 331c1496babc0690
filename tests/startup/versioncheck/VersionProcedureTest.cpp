// The version procedure's routine on the fake clock with scripted update steps: remote content
// off, no active step, a hot fix before the end broadcast, an end already sent by a step, the
// stack of nested routines a step runs through, steps that throw, the pause handler, the bus
// events of one check against a golden list, and the procedure as a start-up asset of the root.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/loop/Time.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/PatchDownloadManager.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/version/LanguageId.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/versioncheck/VersionFixture.h"

namespace vg::startup::test {
namespace {

using ::testing::ElementsAre;

// The id must lie outside the reloaded text table, since the tests take an empty text under it as
// the proof that a reset took place.
constexpr int kMarkerId = 99999;

using Stamp = std::pair<std::string, std::int64_t>;  // what ran, in which frame

std::int64_t Frame() { return engine::Time::frameCount(); }

// The one frame wait of the three nested routines is here: c1 and c2 lie one frame apart, and b2
// and a2 then share the frame of c2, because returning to an awaiting routine costs no frame. The
// stamps are held by reference across that wait, so the vector must outlive the routine.
engine::Routine Innermost(std::vector<Stamp>& stamps) {
  stamps.emplace_back("c1", Frame());
  co_await engine::NextFrame{};
  stamps.emplace_back("c2", Frame());
}
engine::Routine Middle(std::vector<Stamp>& stamps) {
  stamps.emplace_back("b1", Frame());
  co_await Innermost(stamps);
  stamps.emplace_back("b2", Frame());
}
engine::Routine Outer(std::vector<Stamp>& stamps) {
  stamps.emplace_back("a1", Frame());
  co_await Middle(stamps);
  stamps.emplace_back("a2", Frame());
}

// Done on the `readyAt`-th question.
struct Countdown {
  // Mutable because IsDone is const and still has to count its calls.
  mutable int asked = 0;
  int readyAt = 1;
  // The count goes up before it is compared: with readyAt 1 the first answer is already yes, with
  // readyAt 3 the answers are no, no, yes.
  bool IsDone() const { return ++asked >= readyAt; }
};

// Shows that awaiting something already done costs no frame, so w1, w2 and w3 share one frame and
// only the last wait moves on to the next.
engine::Routine Waits(std::vector<Stamp>& stamps) {
  stamps.emplace_back("w1", Frame());
  engine::WaitUntil ready{[] { return true; }};
  co_await ready;
  stamps.emplace_back("w2", Frame());
  Countdown done{0, 1};
  co_await done;
  stamps.emplace_back("w3", Frame());
  Countdown later{0, 3};  // asked when awaited, by the stack at once, then by the scheduler
  co_await later;
  stamps.emplace_back("w4", Frame());
}

// The frame wait comes first so that the exception leaves a resumed routine and not the call that
// created it.
engine::Routine ThrowsDeep() {
  co_await engine::NextFrame{};
  throw std::runtime_error("deep failure");
}
// Adds a level between the throw and the step's update, so the exception has to travel up through
// an awaiting routine before the procedure can catch it.
engine::Routine ThrowsNested() { co_await ThrowsDeep(); }

class VersionProcedureTest : public VersionFixture {
 protected:
  // Has to run before any AddStep or Run, as it creates both the root and the procedure. The only
  // update address is the loopback stub, which keeps the request on this machine.
  void Start(bool remote = true) {
    MakeRoot(remote);
    core::BuiltinConfig::Instance().m_UpdateUrls = {api.Host()};
    procedure = engine::Object::Create<TestVersionProcedure>();
  }
  engine::RoutineHandle Run() { return root->StartRoutine(procedure->Execute(*root)); }
  // The frame limit turns a check that hangs into a failed assertion, so callers must assert the
  // result before they look at what the check left behind.
  bool RunUntilEnded(engine::RoutineHandle& run, int maxFrames = 3000) {
    return RunUntil([&] { return !run.IsRunning(); }, maxFrames);
  }
  // An empty text means that the text is not compared, so this cannot count only those events
  // whose text is empty.
  int Count(const std::string& name, const std::string& text = {}) const {
    int count = 0;
    for (const BusEvent& event : bus) {
      if (event.name == name && (text.empty() || event.text == text)) ++count;
    }
    return count;
  }
  // Gives the first event of that name or null. The pointer leads into the recorded list, so use
  // it before that list changes again.
  const BusEvent* Find(const std::string& name) const {
    for (const BusEvent& event : bus) {
      if (event.name == name) return &event;
    }
    return nullptr;
  }
  // Whether the localisation was reloaded before the end broadcast: a marker text put into the
  // table by a step is gone after a reset.
  void WatchResetAtEnd() {
    // The text is read while the broadcast is being delivered, because a look at the table after
    // the check could not tell a reset before the end from one after it.
    core::Messenger::AddListener<bool, std::int32_t, VersionInfo>(
        "ON_VERSION_CHECK_END", [this](bool, std::int32_t, const VersionInfo&) { markerAtEnd = Text(kMarkerId); });
  }
  static void PutMarker() { widgets::VgLocalizeUtil::SetLocalizeTable({{kMarkerId, "marker"}}); }

  VersionApiStub api;
  engine::Ref<TestVersionProcedure> procedure;
  std::vector<std::string> journal;
  // The starting value keeps three outcomes apart: no end broadcast at all, an empty text after a
  // reset, and the marker when the table was left alone.
  std::string markerAtEnd = "(no end)";
};

TEST_F(VersionProcedureTest, WithoutRemoteContentOnlyTheLoadingBarMovesOn) {
  Start(false);
  // The step would be active if asked. The empty journal below therefore shows that the steps are
  // not even initialised when remote content is off.
  procedure->AddStep("App", journal).isActive = [] { return true; };
  engine::RoutineHandle run = Run();
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_TRUE(bus.empty());
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(api.Targets().empty());
  EXPECT_FALSE(VersionInfoMgr::UseRemoteAsset());
  EXPECT_TRUE(KR::MultiPatchManager::Instance()->RemotePatchInfo().empty());
  GameLoginPanel* panel = GameLoginPanel::Current();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->LoadingContext(), nullptr);
  EXPECT_EQ(panel->LoadingContext()->LanguageId, LanguageId::LOADING);
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure] UseRemoteAsset: False"));
}

TEST_F(VersionProcedureTest, OneCheckSendsTheGoldenEventsAndRunsTheFirstActiveStep) {
  // The patch entry in this reply is what the patch manager is expected to hold under patch_a once
  // the check is over.
  api.Queue(R"({"code":1,"msg":"ok","time":0,"data":{"res_ver":"1.0.0.7","zip_url":["http://127.0.0.1:1/cdn"],
      "zips":{"patch_a":{"name":"a.zip","hash":"00","size":10}}}})");
  Start();
  WatchResetAtEnd();
  ScriptedStep& app = procedure->AddStep("App", journal);
  ScriptedStep& hotfix = procedure->AddStep("Hotfix", journal, true);
  // The type is set by the step itself while it is being asked, and comes out again as the kind of
  // the end broadcast, 2 here.
  hotfix.isActive = [&] {
    hotfix.procedure->SetUpdateType(2);
    return true;
  };
  hotfix.update = [&]() -> engine::Routine {
    // The journal is a parameter and not a capture: this inner lambda is a temporary that is gone
    // once the call returns, while its routine still resumes a frame later. Captures would dangle
    // then, whereas parameters live in the routine's own frame.
    return [](std::vector<std::string>& journal) -> engine::Routine {
      EXPECT_FALSE(PatchDownloader::IsGlobalDownloadSpeedLimitEnabled()) << "the start-up update runs at full speed";
      PutMarker();
      co_await engine::NextFrame{};
      journal.push_back("Hotfix.done");
    }(journal);
  };
  ScriptedStep& never = procedure->AddStep("Never", journal);
  // Would be active too, but stands behind the hot fix. The journal has its Init and no IsActive,
  // so the search stops at the first active step.
  never.isActive = [] { return true; };
  (void)app;

  engine::RoutineHandle run = Run();
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_THAT(EventNames(), ElementsAre("ON_VERSION_CHECK_START", "ON_VERSION_REQUEST_START", "ON_VERSION_REQUEST_END",
                                        "ON_VERSION_CHECK_END", "ON_TQ_VERSION_CHECK_END"));
  // The positions follow from the exact list above: 2 is the end of the request, 3 the end of the
  // whole check.
  EXPECT_EQ(bus[2].kind, 1);
  EXPECT_EQ(bus[2].record.customCode, "80004");
  EXPECT_EQ(bus[3].text, "true");
  EXPECT_EQ(bus[3].kind, 2);
  EXPECT_EQ(bus[3].info.res_ver, "1.0.0.7");
  // Every Init comes before the first IsActive. App is asked and passed over without an Update,
  // and Hotfix.done shows that the update routine was run to its last line.
  EXPECT_THAT(journal, ElementsAre("App.Init", "Hotfix.Init", "Never.Init", "App.IsActive", "Hotfix.IsActive",
                                   "Hotfix.Update", "Hotfix.done"));
  EXPECT_EQ(markerAtEnd, "") << "the localisation is reset after a hot fix, before the end broadcast";
  EXPECT_TRUE(KR::MultiPatchManager::Instance()->IsUpdateFinished());
  EXPECT_EQ(KR::MultiPatchManager::Instance()->RemotePatchInfo().count("patch_a"), 1u);
  // The limit was off inside the step's update, so the procedure has to switch it back on by the
  // time it ends.
  EXPECT_TRUE(PatchDownloader::IsGlobalDownloadSpeedLimitEnabled());
  EXPECT_FALSE(procedure->VersionCheckStarted());
  EXPECT_TRUE(VersionInfoMgr::UseRemoteAsset());
  EXPECT_EQ(GameLoginPanel::Current()->LoadingContext()->LanguageId, LanguageId::LOADING);
}

TEST_F(VersionProcedureTest, WithNoActiveStepTheEndStillComesAndTheLocalisationStays) {
  Start();
  WatchResetAtEnd();
  ScriptedStep& app = procedure->AddStep("App", journal);
  ScriptedStep& hotfix = procedure->AddStep("Hotfix", journal, true);
  // The marker is set from IsActive because no Update runs in this test. Returning false then
  // sends the procedure on to the hot fix step, which is not active either.
  app.isActive = [] {
    PutMarker();
    return false;
  };
  (void)hotfix;
  engine::RoutineHandle run = Run();
  ASSERT_TRUE(RunUntilEnded(run));
  const BusEvent* end = Find("ON_VERSION_CHECK_END");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->text, "true");
  // Kind 0 is what the end carries when no step has set an update type.
  EXPECT_EQ(end->kind, 0);
  EXPECT_EQ(end->info.res_ver, "");
  EXPECT_EQ(markerAtEnd, "marker") << "no reset without a hot fix";
  EXPECT_TRUE(KR::MultiPatchManager::Instance()->IsUpdateFinished());
  EXPECT_THAT(journal, ElementsAre("App.Init", "Hotfix.Init", "App.IsActive", "Hotfix.IsActive"));
  EXPECT_EQ(Count("ON_TQ_VERSION_CHECK_END"), 1);
}

TEST_F(VersionProcedureTest, AStepThatAlreadyEndedTheCheckGetsNoSecondEnd) {
  Start();
  ScriptedStep& app = procedure->AddStep("App", journal);
  app.isActive = [&] {
    app.procedure->SetUpdateType(1);
    return true;
  };
  // The step reports a failed end on its own before the procedure gets to its closing part. One
  // end event with the text false shows that the procedure did not add its own.
  app.update = [&]() -> engine::Routine {
    return [](IUpdateHost& owner) -> engine::Routine {
      owner.InvokeUpdateEnd(false);
      // The body awaits nothing, so this statement is what makes the lambda a coroutine. Without
      // it the function would have to return a Routine of its own.
      co_return;
    }(*app.procedure);
  };
  engine::RoutineHandle run = Run();
  ASSERT_TRUE(RunUntilEnded(run));
  EXPECT_EQ(Count("ON_VERSION_CHECK_END"), 1);
  EXPECT_EQ(Find("ON_VERSION_CHECK_END")->text, "false");
  EXPECT_EQ(Find("ON_VERSION_CHECK_END")->kind, 1);
  // The second closing event still comes exactly once, even though the step sent the end itself.
  EXPECT_EQ(Count("ON_TQ_VERSION_CHECK_END"), 1);
}

struct NestedCase {
  const char* name;
  // A function and not a finished routine, so the constant table holds no running state and each
  // test creates its own routine when the step is updated.
  engine::Routine (*routine)(std::vector<Stamp>&);
  std::vector<std::pair<std::string, int>> expected;  // stamp, frames after the first
};

// The numbers count frames from the first stamp. For w4 the countdown of 3 gets two questions in
// the frame of w3 and the third in the next one, hence 1.
const NestedCase kNestedCases[] = {
    {"RoutineRoutineOneFrameWait", &Outer, {{"a1", 0}, {"b1", 0}, {"c1", 0}, {"c2", 1}, {"b2", 1}, {"a2", 1}}},
    {"WaitUntilAndCustomWaits", &Waits, {{"w1", 0}, {"w2", 0}, {"w3", 0}, {"w4", 1}}},
};

class NestedRoutineTest : public VersionProcedureTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedRoutineTest, TheStepsRoutinesRunAsOneStack) {
  const NestedCase& c = GetParam();
  Start();
  std::vector<Stamp> stamps;
  ScriptedStep& step = procedure->AddStep("Step", journal);
  step.isActive = [] { return true; };
  // The routine writes into the local vector, which is why the test waits for the check to end
  // before it reads the stamps or returns.
  step.update = [&] { return c.routine(stamps); };
  engine::RoutineHandle run = Run();
  ASSERT_TRUE(RunUntilEnded(run));
  ASSERT_EQ(stamps.size(), c.expected.size());
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    EXPECT_EQ(stamps[i].first, c.expected[i].first);
    // Only differences are compared, as the absolute frame depends on how long the version request
    // before the step took.
    EXPECT_EQ(stamps[i].second - stamps[0].second, c.expected[i].second) << stamps[i].first;
  }
  EXPECT_EQ(Count("ON_VERSION_CHECK_END"), 1);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NestedRoutineTest, ::testing::ValuesIn(kNestedCases),
                         [](const ::testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

TEST_F(VersionProcedureTest, AnIsActiveThatThrowsOnceShowsOneDialogAndGoesOn) {
  Start();
  int asked = 0;
  ScriptedStep& flaky = procedure->AddStep("App", journal);
  // Throws on the first question only. The second one gets a plain no, so the check can go on to
  // the next step.
  flaky.isActive = [&]() -> bool {
    if (asked++ == 0) throw std::runtime_error("boom");
    return false;
  };
  procedure->AddStep("Hotfix", journal, true);
  engine::RoutineHandle run = Run();
  // The retry is pressed just once. If a second dialog came up, the check would stay open behind
  // it and the next assertion would fail.
  ASSERT_TRUE(PressRetry(Text(LanguageId::UPDATE_DOWNLOAD_ERROR)));
  ASSERT_TRUE(RunUntilEnded(run));
  // App.IsActive stands there twice: after the dialog the same step is asked again, it is not
  // skipped, and the Inits are not repeated.
  EXPECT_THAT(journal, ElementsAre("App.Init", "Hotfix.Init", "App.IsActive", "App.IsActive", "Hotfix.IsActive"));
  EXPECT_EQ(Count("ON_BTN_RELEASE", "hotfix_error_retry"), 1);
  // The log names the step by its class, ScriptedStep, and not by the name App it was added under.
  EXPECT_EQ(logs->Count("[PRODUCE][VersionProcedure] ScriptedStep.IsActive exception: boom"), 1);
  EXPECT_EQ(LoginDialogController::Instance()->TitleText()->text(), Text(LanguageId::HOTFIX_ERROR_TITLE));
  EXPECT_EQ(Count("ON_VERSION_CHECK_END"), 1);
}

TEST_F(VersionProcedureTest, AnUpdateThatThrowsShowsTheDialogAndAsksIsActiveAgain) {
  Start();
  int updates = 0;
  ScriptedStep& step = procedure->AddStep("Hotfix", journal, true);
  step.isActive = [] { return true; };
  // The first update fails a frame after it starts, the second is an empty routine, which counts
  // as an update that is already finished.
  step.update = [&]() -> engine::Routine {
    if (updates++ == 0) return ThrowsNested();
    return engine::Routine();
  };
  engine::RoutineHandle run = Run();
  LoginDialogController* view = WaitForDialog(Text(LanguageId::UPDATE_DOWNLOAD_ERROR));
  ASSERT_NE(view, nullptr);
  // These frames give a procedure that does not wait for the click the time to give itself away by
  // ending the check.
  Frames60(20);
  EXPECT_TRUE(run.IsRunning()) << "the dialog waits for the player";
  EXPECT_EQ(Count("ON_VERSION_CHECK_END"), 0);
  view->OnClickConfirm();
  ASSERT_TRUE(RunUntilEnded(run));
  // A retry goes back to IsActive before it updates again, so a step must be able to answer that
  // question more than once in a check.
  EXPECT_THAT(journal, ElementsAre("Hotfix.Init", "Hotfix.IsActive", "Hotfix.Update", "Hotfix.IsActive", "Hotfix.Update"));
  EXPECT_EQ(logs->Count("[PRODUCE][VersionProcedure] ScriptedStep.Update exception: deep failure"), 1);
  EXPECT_EQ(Count("ON_BTN_RELEASE", "hotfix_error_retry"), 1);
  EXPECT_EQ(Count("ON_VERSION_CHECK_END"), 1);
}

TEST_F(VersionProcedureTest, AResumeDuringTheCheckClearsWaitForAppAwake) {
  Start();
  // The flag holds the step open, so the test can act in the middle of a check. Both lambdas below
  // refer to this variable, so it has to live until the check has ended.
  bool release = false;
  ScriptedStep& step = procedure->AddStep("App", journal);
  step.isActive = [] { return true; };
  step.update = [&]() -> engine::Routine {
    return [](bool& go) -> engine::Routine {
      engine::WaitUntil released{[&go] { return go; }};
      co_await released;
    }(release);
  };
  engine::RoutineHandle run = Run();
  // App.Update as the last entry means that the check is now waiting inside the step. The empty
  // test must come first, because back() needs an entry.
  ASSERT_TRUE(RunUntil([&] { return !journal.empty() && journal.back() == "App.Update"; }));
  procedure->WaitForAppAwake = true;
  // True stands for going into the pause and false for coming back. Only the return may clear the
  // flag.
  core::GameManager::onApplicationPause().Invoke(true);
  EXPECT_TRUE(procedure->WaitForAppAwake) << "a pause leaves it";
  core::GameManager::onApplicationPause().Invoke(false);
  EXPECT_FALSE(procedure->WaitForAppAwake);
  release = true;
  ASSERT_TRUE(RunUntilEnded(run));
  // The flag is set again after the end, so a handler that stayed registered would clear it here
  // and be noticed.
  procedure->WaitForAppAwake = true;
  core::GameManager::onApplicationPause().Invoke(false);
  EXPECT_TRUE(procedure->WaitForAppAwake) << "the handler is gone after the check";
}

TEST_F(VersionProcedureTest, ThePatchDownloadLimitSwitchesBothLimits) {
  // The switches are static and outlive this test. The order matters, since ending on true leaves
  // both limits on.
  for (bool enabled : {false, true}) {
    VersionProcedure::SetPatchDownloadLimitEnabled(enabled);
    EXPECT_EQ(KR::PatchDownloadManager::IsConcurrentDownloadLimitEnabled(), enabled);
    EXPECT_EQ(PatchDownloader::IsGlobalDownloadSpeedLimitEnabled(), enabled);
  }
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure] Patch download limit enabled: False"));
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure] Patch download limit enabled: True"));
}

TEST_F(VersionProcedureTest, TheRootRunsTheProcedureAsAStartUpAssetWithItsSettings) {
  // The resources have to be written before the component is added, as the root builds its
  // procedures from them.
  WriteResource("VersionTest/Road/SystemSettings", SystemSettings(true));
  WriteResource("VersionTest/Road/Startups/QexAssetStartup",
                R"({"type": "QexAssetProcedure", "m_Order": 1, "m_Packages": ["DefaultPackage", "RawPackage"]})");
  WriteResource("VersionTest/Road/Startups/VersionStartup",
                R"({"type": "VersionProcedure", "m_Order": 3, "_Timeout": 5, "_RetryTimes": 2, "_DownloadPath": "Apk"})");
  api.Queue(R"({"code":1,"msg":"ok","time":0,"data":{"server_url":"127.0.0.1","server_port":7100}})");
  core::BuiltinConfig::Instance().m_UpdateUrls = {api.Host()};
  root = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("VersionTest/Road");
  // The size is asserted before the indexing. The orders 1 and 3 put the asset procedure first and
  // the version procedure second.
  ASSERT_EQ(root->Procedures().size(), 2u);
  // The cast gives null if the type text in the resource did not lead to this class.
  auto* version = dynamic_cast<VersionProcedure*>(root->Procedures()[1].Get());
  ASSERT_NE(version, nullptr);
  // 5 and 2 lie within the accepted ranges, so they arrive just as the resource has them.
  EXPECT_EQ(version->Timeout(), 5);
  EXPECT_EQ(version->RetryTimes(), 2);
  EXPECT_EQ(version->DownloadPath(), "Apk");
  ASSERT_EQ(version->Updaters().size(), 2u) << "the application update, then the hot fix";

  // The root starts the procedure by itself and leaves no handle to ask, so the last event of a
  // check serves as the sign that it is over.
  ASSERT_TRUE(RunUntil([&] { return Count("ON_TQ_VERSION_CHECK_END") == 1; }));
  EXPECT_THAT(EventNames(), ElementsAre("ON_VERSION_CHECK_START", "ON_VERSION_REQUEST_START", "ON_VERSION_REQUEST_END",
                                        "ON_VERSION_CHECK_END", "ON_TQ_VERSION_CHECK_END"));
  EXPECT_EQ(Find("ON_VERSION_CHECK_END")->kind, 0);
  EXPECT_EQ(VersionProcedure::Server().port, 7100);
  EXPECT_EQ(api.Targets().size(), 1u);
}

TEST_F(VersionProcedureTest, SettingsOutsideTheirRangesAreKeptInside) {
  Start();
  // The fields keep whatever is written and the getters limit it on reading: 0 becomes 3, 600
  // becomes 60, and 99 retries become 10.
  procedure->_Timeout = 0;
  procedure->_RetryTimes = 99;
  EXPECT_EQ(procedure->Timeout(), 3);
  EXPECT_EQ(procedure->RetryTimes(), 10);
  procedure->_Timeout = 600;
  EXPECT_EQ(procedure->Timeout(), 60);
}

}  // namespace
}  // namespace vg::startup::test
