// The first-load procedure on the demo content: localisation, login music with the stored
// volumes, the text settings and fonts; and the consent view for an EEA player across two runs.

#include "startup/login/SimpleLoadProcedure.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaState.h"
#include "engine/scene/Scenode.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SimpleAudioManager.h"
#include "startup/login/SplashView.h"
#include "startup/login/support/LoginScreenFixture.h"
#include "widgets/text/GlyphoraSettings.h"
#include "widgets/text/MobileFontsManager.h"

namespace vg::startup::test {
namespace {

// Runs the first-load procedure to its end and looks at what it leaves behind: texts, music, text
// settings and fonts. The font results arrive over the bus and collect in fontLoads, whose
// listener is added before any test runs the procedure, so no result is missed.
class FirstLoadTest : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    // With no stored language the procedure has to resolve one itself; a code left by an earlier
    // test would hide that step.
    engine::StoredSettings::DeleteKey("Localization_Code");
    core::Messenger::AddListener<std::string>("ON_FONT_LOAD", [this](const std::string& result) { fontLoads.push_back(result); });
    InitPackages(false);
  }

  void RunProcedure(const std::string& key = "Gly_Settings") {
    auto procedure = engine::Resources::Load<SimpleLoadProcedure>("Settings/Startups/SimpleLoadStartup");
    ASSERT_TRUE(procedure);
    // Set on each run, the default included, so a key that another run put on the loaded asset
    // cannot carry over.
    procedure->key = key;
    engine::RoutineHandle run = root->StartRoutine(procedure->Execute(*root));
    // At most 120 steps, so a procedure that never ends fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 120 && run.IsRunning(); ++i) Step(kDt);
    ASSERT_FALSE(run.IsRunning());
    Frames60(5);  // the music clip arrives
  }

  // A new run of the music: the stored settings read again from disk, a new sound object.
  void RestartMusic() {
    engine::Object::DestroyImmediate(SimpleAudioManager::Instance()->node());
    // Drops the settings held in memory, so the volumes checked afterwards can only come from what
    // was written to disk. The old sound object goes first, so that the procedure sets up a new
    // one.
    engine::StoredSettings::ResetForTests();
    RunProcedure();
  }

  std::vector<std::string> fontLoads;
};

TEST_F(FirstLoadTest, TheProcedureLoadsTextsMusicSettingsAndFonts) {
  // Switched on here because the procedure is expected to switch it off; the check below would
  // otherwise prove nothing.
  core::GLog::SetImmediateWriteLog(true);
  RunProcedure();
  EXPECT_EQ(Text(33637), "Loading ") << "the tables of the resolved language";
  EXPECT_EQ(engine::StoredSettings::GetString("Localization_Code"), "en") << "stored once resolved";
  EXPECT_TRUE(logs->Contains("[SimpleLocalizeUtil] Copied Simple_Localize.txt to PersistentDataPath: "));
  ASSERT_NE(widgets::GlyphoraSettings::Global(), nullptr);
  EXPECT_EQ(widgets::GlyphoraSettings::Global()->m_DefaultFontAsset, "NotoSans");
  // Exactly one result is broadcast: this word on success, an error text otherwise.
  EXPECT_EQ(fontLoads, std::vector<std::string>{"成功"});
  EXPECT_TRUE(widgets::MobileFontsManager::IsInitialized());
  EXPECT_FALSE(core::GLog::ImmediateWriteLog());

  SimpleAudioManager* audio = SimpleAudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->node()->parent(), root->node()) << "the sound template lives under the root object";
  ASSERT_NE(audio->Source(), nullptr);
  EXPECT_TRUE(audio->Source()->isPlaying());
  // No volume was set before this run, so 0.8 is the starting level for music and effects alike.
  EXPECT_FLOAT_EQ(audio->Source()->volume(), 0.8f);
  EXPECT_FALSE(audio->Source()->mute());
  EXPECT_FLOAT_EQ(audio->GetSFXVolume(), 0.8f);
}

// The scripts read and replace the login music's mixer.
TEST_F(FirstLoadTest, ScriptsReachTheAudioMixer) {
  RunProcedure();
  SimpleAudioManager* audio = SimpleAudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(audio->AudioMixer, nullptr);
  // Keeps its own reference, because the script clears the manager's one and the test still has to
  // read the mixer afterwards.
  engine::Ref<engine::AudioMixer> mixer = audio->AudioMixer;
  scripting::LuaState lua;
  lua.Global().Set("expected", mixer.Get());
  lua.DoString(R"(
    local manager = SimpleAudioManager.Instance
    same = manager.AudioMixer == expected
    set = manager.AudioMixer:SetFloat("MusicVolume", -12)
    manager.AudioMixer = nil
  )", "mixer");
  EXPECT_EQ(lua.Global().Get<bool>("same"), true);
  EXPECT_EQ(lua.Global().Get<bool>("set"), true);
  float value = 0;
  // The script wrote through the literal "MusicVolume"; reading the value back through the
  // constant shows that both name the same mixer parameter.
  EXPECT_TRUE(mixer->GetFloat(SimpleAudioManager::BGM_MIXER_NAME, value));
  EXPECT_FLOAT_EQ(value, -12.0f);
  EXPECT_EQ(audio->AudioMixer, nullptr) << "the script cleared the manager's mixer";
}

TEST_F(FirstLoadTest, TheStoredVolumeAndMuteSurviveARestart) {
  RunProcedure();
  // Volumes are set on a scale of 0 to 100 and applied from 0 to 1: 50 becomes 0.5 and 30 becomes
  // 0.3 after the restart.
  SimpleAudioManager::Instance()->SetBGMVolume(50);
  SimpleAudioManager::Instance()->SetSFXVolume(30);
  RestartMusic();
  SimpleAudioManager* audio = SimpleAudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(audio->Source()->volume(), 0.5f);
  EXPECT_FLOAT_EQ(audio->GetSFXVolume(), 0.3f);
  audio->MuteBGM();
  // The mute is a stored value of its own, so it takes another restart to show that it was saved.
  RestartMusic();
  EXPECT_TRUE(SimpleAudioManager::Instance()->Source()->mute());
}

TEST_F(FirstLoadTest, PlayStartsOnceAndAFadeClampsAtTheMixersTopLevel) {
  RunProcedure();
  SimpleAudioManager* audio = SimpleAudioManager::Instance();
  audio->StopBGM();
  audio->PlayBGM();
  audio->ResumeBGM();
  Frames60(5);
  EXPECT_FALSE(audio->Source()->isPlaying()) << "after a stop nothing starts the music again";

  ASSERT_NE(audio->AudioMixer, nullptr);
  // A volume of 0.8, the starting level, maps to 0 on the mixer, and a negative volume maps to the
  // bottom level of -80.
  EXPECT_FLOAT_EQ(audio->ConvertToMixerVoulme(0.8f), 0.0f);
  EXPECT_FLOAT_EQ(audio->ConvertToMixerVoulme(-1.0f), -80.0f);
  // Fades to volume 2 over one second. After 30 frames, half a second, the level must be on its
  // way, between 5 and 19.5; after 62 frames the time is up and it stands at exactly 20, the top
  // to which the target is clamped.
  audio->FadeBGMVolume(2, 1);
  Frames60(30);
  float level = 0;
  ASSERT_TRUE(audio->AudioMixer->GetFloat("MusicVolume", level));
  EXPECT_GT(level, 5.0f);
  EXPECT_LT(level, 19.5f);
  Frames60(32);
  ASSERT_TRUE(audio->AudioMixer->GetFloat("MusicVolume", level));
  EXPECT_FLOAT_EQ(level, 20.0f);
}

TEST_F(FirstLoadTest, ASettingsKeyOfAnotherTypeFailsTheLoadAndTheProcedureGoesOn) {
  // The asset manager refuses an asset of another type, so the failure reaches the bus.
  RunProcedure("firstpkg/gamedata/config/welcome");
  ASSERT_EQ(fontLoads.size(), 1u);
  EXPECT_NE(fontLoads[0].find("is a TextAsset, not a GlyphoraSettings"), std::string::npos) << fontLoads[0];
  EXPECT_TRUE(widgets::MobileFontsManager::IsInitialized());
}

TEST_F(FirstLoadTest, AMissingSettingsAssetIsReportedAndTheProcedureGoesOn) {
  RunProcedure("no/such/settings");
  ASSERT_EQ(fontLoads.size(), 1u);
  // The wording for a missing asset is left open; it must only differ from the success word, and
  // the fonts must be set up all the same.
  EXPECT_NE(fontLoads[0], "成功");
  EXPECT_TRUE(widgets::MobileFontsManager::IsInitialized());
}

TEST_F(FirstLoadTest, AnEeaPlayerConfirmsTheConsentOnceAcrossTwoRuns) {
  widgets::L10NMgr::Instance().Init();
  std::vector<std::string> shown;
  core::Messenger::AddListener<>("ON_SHOW_GDPR_VIEW", [&shown] { shown.push_back("view"); });
  int entered = 0;

  // First run: the region arrives with the version reply.
  EXPECT_EQ(GdprHelper::Instance().NeedRequest(), 1);
  GdprHelper::Instance().RefreshUserRegion(1);
  EXPECT_TRUE(GdprHelper::Instance().IsEaaUser());
  GdprHelper::Instance().Show([&entered] { ++entered; });
  GdprHelper::Instance().Show([&entered] { ++entered; });  // a second show adds no second listener
  GameLoginPanel* panel = GameLoginPanel::Current();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GdprView()->activeSelf());
  EXPECT_FALSE(panel->GdprHideView()->activeSelf());
  EXPECT_EQ(entered, 0);
  panel->StartButton()->onClick.Invoke();
  // Both Show() calls passed a continuation, yet one click enters the game once. The view
  // broadcast, in contrast, was sent by each call, hence the 2 below.
  EXPECT_EQ(entered, 1);
  EXPECT_FALSE(panel->GdprView()->activeSelf());
  EXPECT_TRUE(panel->GdprHideView()->activeSelf());
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(events, (std::vector<BtnEvent>{{"gdpr_enter_game", "0", true}}));
  // Has to come before the reset below, which drops whatever is only in memory.
  ASSERT_TRUE(engine::StoredSettings::Save());

  // Second run: the stored answer holds.
  GdprHelper::UnInitialize();
  engine::StoredSettings::ResetForTests();
  EXPECT_EQ(GdprHelper::Instance().NeedRequest(), 0);
  // Reports another region on purpose: the stored one must win, so the player still counts as an
  // EEA user.
  GdprHelper::Instance().RefreshUserRegion(0);
  EXPECT_TRUE(GdprHelper::Instance().IsEaaUser()) << "the region is asked once per installation";
  GdprHelper::Instance().Show([&entered] { ++entered; });
  EXPECT_EQ(entered, 2) << "no view: the continuation runs at once";
  EXPECT_FALSE(panel->GdprView()->activeSelf());
  EXPECT_EQ(shown.size(), 2u);
  // An empty continuation must be accepted as well, at a point where Show() would run it at once.
  GdprHelper::Instance().Show(nullptr);
}

TEST_F(FirstLoadTest, ANonEeaPlayerEntersAtOnce) {
  GdprHelper::Instance().RefreshUserRegion(0);
  int entered = 0;
  GdprHelper::Instance().Show([&entered] { ++entered; });
  EXPECT_EQ(entered, 1);
  // The continuation ran inside Show(), and no login panel was brought up for it.
  EXPECT_EQ(GameLoginPanel::Current(), nullptr);
}

TEST_F(FirstLoadTest, TheScriptsDriveTheMusicTheConsentAndTheScreen) {
  RunProcedure();
  scripting::LuaState lua;
  // Evaluates a Lua expression and returns its value as text; tostring() in the chunk lets numbers
  // and nil come back the same way. The text is copied into a std::string before the pop, because
  // the pointer from lua_tostring is only good while the value is on the stack, and the pop leaves
  // the stack as it was.
  const auto eval = [&](const std::string& expression) {
    std::vector<scripting::LuaRef> results = lua.DoString("return tostring(" + expression + ")", "eval");
    lua_State* L = lua.L();
    results.at(0).Push(L);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  };
  // Inside the raw string the \n reaches Lua as an escape, so the login panel gets two lines of
  // text; the account field must show only the first, "a".
  lua.DoString(R"(
    local audio = SimpleAudioManager.Instance
    audio:SetBGMVolume(40)
    audio.DefaultBGMVolume = 60
    entered = 0
    GdprHelper.RefreshUserRegion(0)
    GdprHelper.Show(function() entered = entered + 1 end)
    LoginTool.ShowLoginPanel("a\nb", "9.9.9", "9.9.9.9")
    LoginTool.SetLoadingProgressUpdate(33637)
  )", "login");
  SimpleAudioManager* audio = SimpleAudioManager::Instance();
  // The level set to 40 plays at 0.4, and changing the default to 60 afterwards does not touch it.
  EXPECT_FLOAT_EQ(audio->Source()->volume(), 0.4f);
  EXPECT_FLOAT_EQ(audio->DefaultBGMVolume, 60.0f);
  EXPECT_EQ(eval("entered"), "1");
  ASSERT_NE(GameLoginPanel::Current(), nullptr);
  EXPECT_EQ(GameLoginPanel::Current()->AccountUidText()->text(), "a");
  // Just over two seconds at 60 frames per second, by which time the progress has climbed to 0.7.
  // The value passes through text, so it is compared with a small tolerance.
  Frames60(121);
  EXPECT_NEAR(std::stod(eval("LoginTool.LoadingProgress()")), 0.7, 1e-4);
}

}  // namespace
}  // namespace vg::startup::test
