// The script preload procedure on a copy of the demo content with a "protos" bundle added: the
// attempt with nothing to load, a failing tag with the repair dialog and its retry, and what the
// store keeps across attempts.

#include "startup/procedures/PreloadLuaProcedure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/loop/Application.h"
#include "engine/packages/PackageSystem.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "scripting/preload/PreloadConfigs.h"
#include "startup/login/DialogViews.h"
#include "startup/login/FixResCtrl.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/login/support/LoginScreenFixture.h"

namespace vg::startup::KR {
namespace {

namespace fs = std::filesystem;
using Tags = std::map<std::string, bool>;

// Steps the preload procedure to its end or to its repair dialog, and judges it by bus messages,
// analytics events, the tag map and the store. The fixture works on a copy of the content whose
// manifest it edits before the packages are initialised, so tests can break and mend bundle files.
// Start launches a run, WaitForDialog and RunUntilEnd step it, and the dialog's buttons choose
// between another attempt and quitting. A bundle that was already loaded is read again only after
// DropLoadedBundles, which matters for tests that change a file between attempts.
constexpr const char* kGoodProtos = R"({"assets": {
  "protos/item": {"m_Text": "message Item {}"},
  "protos/hero": {"m_Text": "message Hero {}"}}})";

class PreloadLuaProcedureTest : public test::LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    scripting::PreloadConfigs::Instance().Clear();
    // Tests overwrite bundles, so they work on a copy and the shared demo content stays unchanged.
    fs::copy(VG_TEST_CONTENT_DIR, copy.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    engine::DataFolders::SetContentPath(copy.path());
    // The bundle tagged "protos" holds two test protos, and one tagged "extra" joins it.
    const std::string manifestPath = copy.Join("packages/DefaultPackage/manifest.json");
    nlohmann::json manifest = nlohmann::json::parse(copy.Read("packages/DefaultPackage/manifest.json"));
    // An entry under "bundles" carries the bundle in "name", one under "assets" refers to it in
    // "bundle"; testing both lets one filter serve the two lists. A missing key reads as an empty
    // string.
    const auto ofProtos = [](const nlohmann::json& entry) {
      return entry.value("name", "") == "protos.bundle" || entry.value("bundle", "") == "protos.bundle";
    };
    for (const char* list : {"bundles", "assets"}) {
      // The demo's own protos bundle and its assets are dropped first; otherwise the entries added
      // below would stand beside older ones for the same bundle.
      nlohmann::json kept = nlohmann::json::array();
      for (const nlohmann::json& entry : manifest[list]) {
        if (!ofProtos(entry)) kept.push_back(entry);
      }
      manifest[list] = kept;
    }
    // In nlohmann's brace syntax a list made up of pairs that start with a string becomes an
    // object, while {"protos"} has a single element and becomes an array. "tags" is thus an array
    // with one tag.
    manifest["bundles"].push_back({{"name", "protos.bundle"}, {"group", ""}, {"tags", {"protos"}}});
    manifest["bundles"].push_back({{"name", "extra.bundle"}, {"group", ""}, {"tags", {"extra"}}});
    for (const char* location : {"protos/item", "protos/hero"}) {
      manifest["assets"].push_back({{"location", location}, {"bundle", "protos.bundle"}, {"type", "TextAsset"}});
    }
    manifest["assets"].push_back({{"location", "extra/a"}, {"bundle", "extra.bundle"}, {"type", "TextAsset"}});
    // The temporary stream closes at the end of this statement, so the manifest is complete on
    // disk when InitPackages below sets up the packages.
    std::ofstream(manifestPath, std::ios::trunc) << manifest.dump(2);
    WriteBundle("protos.bundle", kGoodProtos);
    WriteBundle("extra.bundle", R"({"assets": {"extra/a": {"m_Text": "a"}}})");
    InitPackages();
    // The two messages count attempts: each attempt sends a start, and an end follows when it
    // succeeds.
    core::Messenger::AddListener<>("ON_PRELOAD_START", [this] { bus.push_back("ON_PRELOAD_START"); });
    core::Messenger::AddListener<>("ON_PRELOAD_END", [this] { bus.push_back("ON_PRELOAD_END"); });
  }
  void TearDown() override {
    scripting::PreloadConfigs::Instance().Clear();
    LoginScreenFixture::TearDown();
  }

  // Replaces the whole bundle file. A package that already holds the bundle in memory does not
  // notice until it has dropped it.
  void WriteBundle(const std::string& name, const std::string& text) const {
    std::ofstream(copy.Join("packages/DefaultPackage/" + name), std::ios::binary | std::ios::trunc) << text;
  }
  // The package forgets its unused bundles, so the next load reads the files again.
  void DropLoadedBundles() {
    // The unload is asynchronous, so one frame is stepped to let it work. Call this before the
    // retry, which starts loading at once.
    engine::PackageSystem::Get().GetPackage("DefaultPackage")->UnloadUnusedAssetsAsync(100);
    Step(kDt);
  }

  // Sets the tags between creation and Execute, in place of those the object starts with. The
  // routine runs up to its first wait inside this call, so messages may be in `bus` before any
  // frame.
  void Start(std::vector<std::string> tags) {
    procedure = engine::Object::Create<PreloadLuaProcedure>();
    procedure->m_tags = std::move(tags);
    run = root->StartRoutine(procedure->Execute(*root));
  }
  // Returns without complaint when the frames run out, so a caller that needs the end has to check
  // `run` itself.
  void RunUntilEnd(int frames = 300) {
    for (int i = 0; i < frames && run.IsRunning(); ++i) Step(kDt);
  }
  // Frames until the next repair dialog is up (at most `frames`).
  bool WaitForDialog(int frames = 60) {
    // Waits for the failure count to grow, so a dialog from an earlier attempt is not taken for a
    // new one: with one failure on record, it waits for the second. The dialog must also be
    // visible at that moment.
    const std::size_t shown = Failures().size();
    for (int i = 0; i < frames && Failures().size() == shown; ++i) Step(kDt);
    DialogController* view = DialogController::Instance();
    return Failures().size() > shown && view != nullptr && view->node()->activeSelf();
  }
  std::vector<std::string> Failures() const { return analytics.Tracked(PreloadLuaProcedure::LoadLuaErrorEvent); }

  // The content path points into this folder, and WriteBundle writes here.
  vg::test::TempDir copy;
  platform::FakeAnalyticsSdk analytics;
  engine::Ref<PreloadLuaProcedure> procedure;
  engine::RoutineHandle run;
  std::vector<std::string> bus;
};

TEST_F(PreloadLuaProcedureTest, NothingToLoadSucceedsAtOnceAndTheProcedureEndsWithTheLoadingBar) {
  // Two ways to have nothing to load: a list whose one tag is not preloaded, and an empty list.
  for (const std::vector<std::string>& tags : {std::vector<std::string>{"lua"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(tags.size());
    bus.clear();
    Start(tags);
    EXPECT_EQ(bus, (std::vector<std::string>{"ON_PRELOAD_START", "ON_PRELOAD_END"})) << "within the start call";
    EXPECT_TRUE(procedure->IsPreloadDone());
    EXPECT_FALSE(procedure->HasPreloadError());
    // The preload is already done here; the routine goes on until the loading bar has run its
    // course, which takes frames.
    RunUntilEnd();
    EXPECT_FALSE(run.IsRunning()) << "the loading bar finished";
    EXPECT_EQ(scripting::PreloadConfigs::Instance().GetConfigs("lua"), nullptr) << "scripts are never preloaded";
  }
  EXPECT_TRUE(Failures().empty());
  EXPECT_FALSE(logs->Contains("[PreloadLuaProcedure]"));
  // GetConfigs above found nothing stored for "lua", yet asking for a single script returns it:
  // the store fetches scripts from the package when they are requested.
  EXPECT_TRUE(scripting::PreloadConfigs::Instance().GetConfig("lua", "main").has_value())
      << "the store serves scripts on demand";
}

TEST_F(PreloadLuaProcedureTest, AFailingTagShowsTheRepairDialogAndCancelRetriesEveryTag) {
  WriteBundle("protos.bundle", "{not json");
  Start({"lua", "protos"});
  ASSERT_TRUE(WaitForDialog());
  EXPECT_EQ(Failures(), std::vector<std::string>{""}) << "one event, without parameters";
  EXPECT_EQ(bus, std::vector<std::string>{"ON_PRELOAD_START"});
  EXPECT_TRUE(logs->Contains("[PreloadLuaProcedure] Preload tag failed: protos, err: "));
  DialogController* view = DialogController::Instance();
  EXPECT_EQ(view->ContentText()->text(), SimpleLocalizeUtil::Instance().GetLocalizeString(1));
  // True means that the tag was answered, not that it loaded, so this map alone cannot tell
  // success from failure.
  EXPECT_EQ(procedure->PreloadDoneTags(), (Tags{{"lua", true}, {"protos", true}}))
      << "a failed tag still gets its callback";
  Frames60(5);
  EXPECT_EQ(Failures().size(), 1u) << "the dialog waits for its click";
  EXPECT_TRUE(run.IsRunning());

  // Cancel on this dialog means trying again. The bundle is still broken, so the second attempt
  // has to fail like the first.
  view->OnClickCancelBtn();
  Step(kDt);
  EXPECT_EQ(bus, (std::vector<std::string>{"ON_PRELOAD_START", "ON_PRELOAD_START"}));
  // One frame into the new attempt "lua" is already answered, as it needs no load, while "protos"
  // is back to false. The map is therefore reset for each attempt.
  EXPECT_EQ(procedure->PreloadDoneTags(), (Tags{{"lua", true}, {"protos", false}}))
      << "both tags again; the second waits for its load";
  ASSERT_TRUE(WaitForDialog());
  EXPECT_EQ(Failures().size(), 2u) << "the same failure again: the dialog again";
  EXPECT_EQ(engine::Application::quitRequestCount(), 0);
}

TEST_F(PreloadLuaProcedureTest, ARetriedSuccessKeepsTheFirstAttemptsEntries) {
  // The broken bundle belongs to the last tag, so "protos" is delivered and stored before the
  // attempt fails.
  WriteBundle("extra.bundle", "{not json");
  Start({"lua", "protos", "extra"});
  ASSERT_TRUE(WaitForDialog());
  auto& store = scripting::PreloadConfigs::Instance();
  EXPECT_EQ(store.GetConfig("protos", "item"), "message Item {}") << "inserted before the failure";

  // The second attempt delivers other bytes for the same names, and the missing bundle.
  WriteBundle("protos.bundle", R"({"assets": {
    "protos/item": {"m_Text": "message Item { changed }"},
    "protos/hero": {"m_Text": "message Hero { changed }"}}})");
  WriteBundle("extra.bundle", R"({"assets": {"extra/a": {"m_Text": "a"}}})");
  // Without this the package would keep the protos bundle it has loaded, the changed text would
  // not be delivered, and the checks below would pass without testing anything.
  DropLoadedBundles();
  DialogController::Instance()->OnClickCancelBtn();
  RunUntilEnd();
  ASSERT_FALSE(run.IsRunning());
  EXPECT_EQ(bus, (std::vector<std::string>{"ON_PRELOAD_START", "ON_PRELOAD_START", "ON_PRELOAD_END"}));
  EXPECT_EQ(Failures().size(), 1u);
  // The second attempt offered "message Item { changed }" under the same name. The store keeps the
  // first insertion, so the text of the first attempt stays.
  EXPECT_EQ(store.GetConfig("protos", "item"), "message Item {}");
  EXPECT_EQ(store.GetConfig("protos", "hero"), "message Hero {}");
  EXPECT_EQ(store.GetConfig("extra", "a"), "a");
  // False means that the processor holds nothing for the tag any more, so a repeated release is
  // harmless.
  EXPECT_FALSE(PreloadProcessor::Instance().Release("protos")) << "the processor's map was released";
}

TEST_F(PreloadLuaProcedureTest, ConfirmingTheRepairStartsNoNewAttempt) {
  WriteBundle("protos.bundle", "{not json");
  Start({"lua", "protos"});
  ASSERT_TRUE(WaitForDialog());
  DialogController::Instance()->OnClickConfirm();
  Frames60(3);
  EXPECT_EQ(engine::Application::quitRequestCount(), 1);
  EXPECT_EQ(bus, std::vector<std::string>{"ON_PRELOAD_START"}) << "the application is quitting";
  // After the quit request the procedure neither ends nor tries again, so the start-up does not
  // move on to a later step.
  EXPECT_TRUE(run.IsRunning());
}

}  // namespace
}  // namespace vg::startup::KR
