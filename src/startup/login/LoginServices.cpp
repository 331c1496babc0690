/*
 * Joins the login screens to the rest of the program: RegisterLoginTypes enters their components
 * in the type registry, installs a process reset and a text copier, and binds the facade,
 * controllers and views to Lua. The free functions in the unnamed namespace are the adapters those
 * bindings point at. A script call lands in an adapter, which turns Lua-side values (optional
 * arguments, Lua functions, shared records) into plain C++ ones and passes them to LoginTool,
 * GdprHelper or SysAnnounceCtrl. The adapters hold no state of their own, so scripts and C++ code
 * work on the same singletons and the same LoadingStepInfo.
 */
#include "startup/login/LoginServices.h"

#include "core/startup/StartupBase.h"
#include "core/startup/SystemStartup.h"
#include "engine/log/ProcessReset.h"
#include "engine/object/TypeRegistry.h"
#include "engine/log/Logger.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/SingletonHandle.h"
#include "engine/loop/Runtime.h"
#include "engine/routine/RoutineScheduler.h"
#include "startup/login/DialogViews.h"
#include "startup/login/FixResCtrl.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SimpleAudioManager.h"
#include "startup/login/SimpleLoadProcedure.h"
#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/login/SplashView.h"
#include "startup/login/SysAnnounceCtrl.h"
#include "startup/login/SysAnnounceView.h"
#include "widgets/text/L10NMgr.h"

namespace vg::startup {

namespace {

// Runs when the process reset registered as "LoginScreens" fires, so that a later run in the same
// process does not start from the screens and controllers of the one before. A new login singleton
// that keeps static state needs its line here too.
void ResetLoginScreens() {
  GameLoginPanel::ResetForTests();
  LoginDialogController::ResetForTests();
  DialogController::ResetForTests();
  SysAnnounceCtrl::ResetForTests();
  FixResCtrl::UnInitialize();
  GdprHelper::UnInitialize();
  SimpleAudioManager::ResetForTests();
  GlyphoraEffectMgr::ResetForTests();
  SplashView::ResetForTests();
}

// Script-facing members of the login screen's facade. Its routines reach the scripts as routine
// handles that a script polls until IsDone:
//
//   local wait = LoginTool.WaitLoadingProgressFinish()
//   while not wait.IsDone do coroutine.yield() end
void ShowLoginPanel(std::string uid, std::string appVersion, std::string resVersion) {
  // The LoginTool:: qualifier matters in these forwarders: the free function has the same name, so
  // an unqualified call would call itself without end.
  LoginTool::ShowLoginPanel(uid, appVersion, resVersion);
}
void CloseLoginPanel() { LoginTool::CloseLoginPanel(); }
void UpdateLoginGameTips(std::string tips) { LoginTool::UpdateLoginGameTips(tips); }
std::string GetPreloadUrlString() { return LoginTool::GetPreloadUrlString(); }
// Does nothing, as on the C++ side (GdprHelper opens the consent view).
void ShowGdprView(scripting::Opt<scripting::LuaFunction<void()>>, scripting::Opt<std::string> startTxt,
                  scripting::Opt<std::string> infoTxt) {
  // The callback parameter has no name because it is not forwarded; an empty std::function goes in
  // its place, so a script's action given here is neither kept nor run.
  LoginTool::ShowGdprView({}, startTxt.get(), infoTxt.get());
}
void InitLoadingProgress() { LoginTool::InitLoadingProgress(); }
void SetLoadingProgressTip(int languageId) { LoginTool::SetLoadingProgressTip(languageId); }
void SetLoadingProgressTipMsg(std::string tip) { LoginTool::SetLoadingProgressTipMsg(tip); }
void SwitchToUpdateProgress() { LoginTool::SwitchToUpdateProgress(); }
void SwitchToLoadingProgress() { LoginTool::SwitchToLoadingProgress(); }
void SetLoadingProgressUpdate(int languageId) { LoginTool::SetLoadingProgressUpdate(languageId); }
void UpdateLoadingProgress(float target, float duration, float finishDuration) {
  LoginTool::UpdateLoadingProgress(target, duration, finishDuration);
}
void QuickFinishLoadingProgress() { LoginTool::QuickFinishLoadingProgress(); }
void ForceFinishLoadingProgress() { LoginTool::ForceFinishLoadingProgress(); }
void UpdateDownloadProgress(std::string msg, float progress, bool directUpdate) {
  LoginTool::UpdateDownloadProgress(msg, progress, directUpdate);
}
void ResetDownloadProgress() { LoginTool::ResetDownloadProgress(); }
// Started at once (their first step runs now) as engine routines, so they outlive the call.
using RoutineHandlePtr = std::shared_ptr<engine::RoutineHandle>;
// Moves the routine into the current runtime's scheduler and puts the returned handle in a
// shared_ptr, the form in which Lua can hold it. The scheduler owns the routine from here on; the
// script keeps just the handle it polls.
RoutineHandlePtr StartForScript(engine::Routine routine) {
  return std::make_shared<engine::RoutineHandle>(engine::Runtime::Current().Routines().Start(nullptr, std::move(routine)));
}
RoutineHandlePtr WaitLoadingProgressFinish() { return StartForScript(LoginTool::WaitLoadingProgressFinish()); }
RoutineHandlePtr WaitUpdateProgressFinish() { return StartForScript(LoginTool::WaitUpdateProgressFinish()); }
RoutineHandlePtr WaitingLighting() { return StartForScript(LoginTool::WaitingLighting()); }

// LoginTool.LoadingStepInfo is a value, as a copy each way: reading gives a new record, and a
// change reaches the screen once the record is assigned back.
using StepInfoPtr = std::shared_ptr<LoginTool::StepInfo>;
// An argument the script leaves out keeps the default written in StepInfo: LoadingStepInfo(0.9)
// gives target 0.9, duration 2.0 and finishDuration 0.5. The test is for presence, not for the
// number, so an explicit 0 is stored as 0.
StepInfoPtr NewStepInfo(scripting::Opt<float> target, scripting::Opt<float> duration,
                        scripting::Opt<float> finishDuration) {
  auto info = std::make_shared<LoginTool::StepInfo>();
  if (target.value) info->target = *target.value;
  if (duration.value) info->duration = *duration.value;
  if (finishDuration.value) info->finishDuration = *finishDuration.value;
  return info;
}
// Because this is a copy, LoginTool.LoadingStepInfo.target = 0.9 changes a temporary record and is
// lost. A script has to read the record into a local, set target there and assign the local back.
StepInfoPtr GetLoadingStepInfo() { return std::make_shared<LoginTool::StepInfo>(LoginTool::LoadingStepInfo); }
void SetLoadingStepInfo(const StepInfoPtr& info) {
  // nil arrives as a null pointer. Throwing before the assignment leaves the shared step values as
  // they were and gives the script an error that names the property.
  if (!info) throw scripting::LuaArgumentError("LoginTool.LoadingStepInfo needs a LoadingStepInfo value, not nil");
  LoginTool::LoadingStepInfo = *info;
}

// The loading bar's current value; -1 without a screen (read by the demo scripts).
float LoadingProgress() {
  // Current() rather than Instance(), so that asking for the progress does not create the screen.
  // A screen that holds no loading context yet gives -1 as well, which a script can tell from a
  // bar standing at 0.
  GameLoginPanel* panel = GameLoginPanel::Current();
  if (panel == nullptr || !panel->LoadingContext()) return -1.0f;
  return panel->LoadingContext()->Progress;
}

// The quoted names are the script interface: a C++ function here can be renamed freely, while a
// changed string breaks the scripts that use it.
void BindLoginTool() {
  using scripting::BindClass;
  using Step = LoginTool::StepInfo;
  // The record type itself, which scripts can construct; the property of the same name on
  // LoginTool below hands out and takes back values of this type.
  scripting::BindSharedHandle<Step>("LoadingStepInfo")
      .Constructor<&NewStepInfo>()
      .Field<&Step::target>("target")
      .Field<&Step::duration>("duration")
      .Field<&Step::finishDuration>("finishDuration");
  // The unqualified names refer to the adapters above, not to LoginTool's own static members. That
  // matters most for the three waits, where the member returns an engine::Routine and the adapter
  // a handle with a started routine behind it.
  BindClass<LoginTool>("LoginTool")
      .StaticProperty<&GetLoadingStepInfo, &SetLoadingStepInfo>("LoadingStepInfo")
      .Static<&WaitLoadingProgressFinish>("WaitLoadingProgressFinish")
      .Static<&WaitUpdateProgressFinish>("WaitUpdateProgressFinish")
      .Static<&WaitingLighting>("WaitingLighting")
      .Static<&ShowLoginPanel>("ShowLoginPanel")
      .Static<&CloseLoginPanel>("CloseLoginPanel")
      .Static<&UpdateLoginGameTips>("UpdateLoginGameTips")
      .Static<&GetPreloadUrlString>("GetPreloadUrlString")
      .Static<&ShowGdprView>("ShowGdprView")
      .Static<&InitLoadingProgress>("InitLoadingProgress")
      .Static<&SetLoadingProgressTip>("SetLoadingProgressTip")
      .Static<&SetLoadingProgressTipMsg>("SetLoadingProgressTipMsg")
      .Static<&SwitchToUpdateProgress>("SwitchToUpdateProgress")
      .Static<&SwitchToLoadingProgress>("SwitchToLoadingProgress")
      .Static<&SetLoadingProgressUpdate>("SetLoadingProgressUpdate")
      .Static<&UpdateLoadingProgress>("UpdateLoadingProgress")
      .Static<&QuickFinishLoadingProgress>("QuickFinishLoadingProgress")
      .Static<&ForceFinishLoadingProgress>("ForceFinishLoadingProgress")
      .Static<&UpdateDownloadProgress>("UpdateDownloadProgress")
      .Static<&ResetDownloadProgress>("ResetDownloadProgress")
      .Static<&LoadingProgress>("LoadingProgress");
}

// A script callback kept past its call: a failure is logged, never thrown into the caller.
std::function<void()> Guarded(scripting::LuaFunction<void()> fn) {
  // An empty Lua function gives an empty std::function instead of a wrapper around nothing, so the
  // receiver can still test whether there is an action. Otherwise the lambda holds its own copy of
  // fn for as long as the std::function exists.
  if (!fn) return {};
  return [fn] {
    try {
      fn();
    } catch (const std::exception& error) {
      engine::Debug::LogException(error);
    }
  };
}

engine::Ref<SimpleAudioManager> AudioManagerInstance() { return engine::Ref<SimpleAudioManager>(SimpleAudioManager::Instance()); }

// Calls Instance() for its effect alone and drops the result. GdprInitialized and GdprUnInitialize
// use static members instead, so asking for the state does not go through Instance().
void GdprInitialize() { GdprHelper::Instance(); }
bool GdprInitialized() { return GdprHelper::initialized(); }
void GdprUnInitialize() { GdprHelper::UnInitialize(); }
int GdprNeedRequest() { return GdprHelper::Instance().NeedRequest(); }
bool GdprIsEaaUser() { return GdprHelper::Instance().IsEaaUser(); }
void GdprRefreshUserRegion(int userRegion) { GdprHelper::Instance().RefreshUserRegion(userRegion); }
// The action can run after this call has returned, when no script call is there to receive an
// error; Guarded therefore logs a failure at the point where the action runs.
void GdprShow(scripting::LuaFunction<void()> action) { GdprHelper::Instance().Show(Guarded(std::move(action))); }
void GdprClear() { GdprHelper::Instance().Clear(); }

// These forwarders ask for Instance() at each call and store no pointer, so after
// NoticeUnInitialize a script reaches the controller that is current then, not the former one.
void NoticeShow() { SysAnnounceCtrl::Instance().Show(); }
void NoticeInit() { SysAnnounceCtrl::Instance().Init(); }
void NoticeOpen() { SysAnnounceCtrl::Instance().Open(); }
void NoticeClear() { SysAnnounceCtrl::Instance().Clear(); }
bool NoticeIsDone() { return SysAnnounceCtrl::Instance().IsDone(); }
bool NoticeInitialized() { return SysAnnounceCtrl::initialized(); }
void NoticeUnInitialize() { SysAnnounceCtrl::UnInitialize(); }
// The notice settings of the version reply, a value record: LoginSysDialogInfo(1, {"https://.../{code}.json"}).
using DialogInfoPtr = std::shared_ptr<LoginSysDialogInfo>;
// The braces fill the record by position, the switch first and the mirror URLs second, so this
// line must follow the member order of LoginSysDialogInfo.
DialogInfoPtr NewDialogInfo(scripting::Opt<std::int32_t> show, scripting::Opt<std::vector<std::string>> urls) {
  return std::make_shared<LoginSysDialogInfo>(LoginSysDialogInfo{show.get(), urls.get()});
}
// nil stands for a default record here, whereas SetLoadingStepInfo refuses it. The settings are
// copied, so editing the script's record afterwards changes nothing in the controller until it is
// set again.
void NoticeSetDialogInfo(const DialogInfoPtr& info) {
  SysAnnounceCtrl::Instance().SetLoginSysDialogInfo(info ? *info : LoginSysDialogInfo{});
}
// Hands out a copy, so writing to a field of the returned record does not reach the controller; it
// has to be assigned back, or NoticeSetShow used for the switch.
DialogInfoPtr NoticeDialogInfo() {
  return std::make_shared<LoginSysDialogInfo>(SysAnnounceCtrl::Instance().m_loginSysDialogInfo);
}
// The probed mirrors, fastest first: {{Url = ..., Latency = ms}, ...}.
scripting::LuaTable NoticeResults(lua_State* L) {
  const std::vector<net::PingResult>& results = SysAnnounceCtrl::Instance().Results();
  // Three slots are the deepest this function's own pushes go: the outer table, one entry's table
  // and the value being stored in it. Lua does not grow the stack by itself for C code, hence the
  // check before the first push.
  if (!lua_checkstack(L, 3)) throw scripting::LuaError("Lua stack overflow");
  // The size is a hint that reserves the array part up front. With no results the script gets an
  // empty table, not nil, and can loop over it without a test.
  lua_createtable(L, static_cast<int>(results.size()), 0);
  lua_Integer n = 0;
  for (const net::PingResult& result : results) {
    lua_createtable(L, 0, 2);
    lua_pushlstring(L, result.Url().data(), result.Url().size());
    lua_setfield(L, -2, "Url");
    lua_pushnumber(L, result.Latency());
    lua_setfield(L, -2, "Latency");
    // lua_setfield has popped its value each time, so the entry is on top and the outer table at
    // -2; this call pops the entry again. Incrementing first makes the indices start at 1, as Lua
    // expects: results[0] goes to 1, results[1] to 2.
    lua_rawseti(L, -2, ++n);
  }
  // The reference must be taken while the table is still on the stack, since after the pop -1
  // would name something else. The pop then leaves the stack as it was on entry.
  scripting::LuaTable table(scripting::LuaRef(L, -1));
  lua_pop(L, 1);
  return table;
}
// The controller as its `Instance`: the same members, reaching the current controller.
using NoticeInstance = scripting::SingletonInstance<SysAnnounceCtrl>;
// The handle parameter is unnamed in this group because nothing is read from it.
// SysAnnounceCtrl.Show() and SysAnnounceCtrl.Instance:Show() both end in NoticeShow, so a handle
// kept across UnInitialize still works on the current controller.
void InstanceInitialize(NoticeInstance*) { SysAnnounceCtrl::Instance(); }
void InstanceSetDialogInfo(NoticeInstance*, const DialogInfoPtr& info) { NoticeSetDialogInfo(info); }
DialogInfoPtr InstanceDialogInfo(NoticeInstance*) { return NoticeDialogInfo(); }
void InstanceShow(NoticeInstance*) { NoticeShow(); }
void InstanceInit(NoticeInstance*) { NoticeInit(); }
void InstanceOpen(NoticeInstance*) { NoticeOpen(); }
void InstanceClear(NoticeInstance*) { NoticeClear(); }
bool InstanceIsDone(NoticeInstance*) { return NoticeIsDone(); }
scripting::LuaTable InstanceResults(lua_State* L, NoticeInstance*) { return NoticeResults(L); }

// One notice as the view shows it: LoginSysModel(time, content).
using ModelPtr = std::shared_ptr<LoginSysModel>;
// Filled by position as well: time first, then content, in the member order of LoginSysModel.
ModelPtr NewLoginSysModel(scripting::Opt<std::string> time, scripting::Opt<std::string> content) {
  return std::make_shared<LoginSysModel>(LoginSysModel{time.get(), content.get()});
}
// A nil model is shown as a default-constructed notice, which spares the view a null case.
void ViewInitView(SysAnnounceView* self, const ModelPtr& model) { self->InitView(model ? *model : LoginSysModel{}); }
// The notice switch alone (kept for scripts that set only it).
void NoticeSetShow(int show) {
  // Takes a copy, changes the one member and sends the whole record back through the setter, so
  // URLs set earlier are kept and the controller gets the change the same way as a full update.
  LoginSysDialogInfo info = SysAnnounceCtrl::Instance().m_loginSysDialogInfo;
  info.login_notices_show = show;
  SysAnnounceCtrl::Instance().SetLoginSysDialogInfo(std::move(info));
}

// Three forms are used: components are bound with engine::Behaviour as base and take methods on an
// object, the singleton controllers appear as static functions, and the value records are shared
// handles that scripts can construct.
void BindLoginScreenClasses() {
  using scripting::BindClass;
  BindClass<SimpleAudioManager, engine::Behaviour>("SimpleAudioManager")
      .StaticProperty<&AudioManagerInstance>("Instance")
      .Method<&SimpleAudioManager::PlayBGM>("PlayBGM")
      .Method<&SimpleAudioManager::StopBGM>("StopBGM")
      .Method<&SimpleAudioManager::PauseBGM>("PauseBGM")
      .Method<&SimpleAudioManager::ResumeBGM>("ResumeBGM")
      .Method<&SimpleAudioManager::FadeBGMVolume>("FadeBGMVolume")
      .Method<&SimpleAudioManager::MuteBGM>("MuteBGM")
      .Method<&SimpleAudioManager::SetBGMVolume>("SetBGMVolume")
      .Method<&SimpleAudioManager::SetSFXVolume>("SetSFXVolume")
      .Method<&SimpleAudioManager::GetSFXVolume>("GetSFXVolume")
      .Method<&SimpleAudioManager::ConvertToMixerVoulme>("ConvertToMixerVoulme")
      .Field<&SimpleAudioManager::BGMAddress>("BGMAddress")
      .Field<&SimpleAudioManager::AudioMixer>("AudioMixer")
      .Field<&SimpleAudioManager::DefaultBGMVolume>("DefaultBGMVolume")
      .Field<&SimpleAudioManager::minDB>("minDB")
      .Field<&SimpleAudioManager::maxDB>("maxDB");
  BindClass<GdprHelper>("GdprHelper")
      .Static<&GdprInitialize>("Initialize")
      .Static<&GdprInitialized>("initialized")
      .Static<&GdprUnInitialize>("UnInitialize")
      .Static<&GdprNeedRequest>("NeedRequest")
      .Static<&GdprIsEaaUser>("IsEaaUser")
      .Static<&GdprRefreshUserRegion>("RefreshUserRegion")
      .Static<&GdprShow>("Show")
      .Static<&GdprClear>("Clear");
  scripting::BindSharedHandle<LoginSysDialogInfo>("LoginSysDialogInfo")
      .Constructor<&NewDialogInfo>()
      .Field<&LoginSysDialogInfo::login_notices_show>("login_notices_show")
      .Field<&LoginSysDialogInfo::login_notices_url>("login_notices_url");
  // Setting the record by function or by property runs the same adapter. Results is a property
  // that builds a new table at each read, so a script that loops over it should read it once into
  // a local.
  BindClass<SysAnnounceCtrl>("SysAnnounceCtrl")
      .Static<&NoticeSetDialogInfo>("SetLoginSysDialogInfo")
      .StaticProperty<&NoticeDialogInfo, &NoticeSetDialogInfo>("m_loginSysDialogInfo")
      .Static<&NoticeShow>("Show")
      .Static<&NoticeInit>("Init")
      .Static<&NoticeOpen>("Open")
      .Static<&NoticeClear>("Clear")
      .Static<&NoticeIsDone>("IsDone")
      .StaticProperty<&NoticeResults>("Results")
      .Static<&NoticeInitialized>("initialized")
      .Static<&NoticeUnInitialize>("UnInitialize")
      .Static<&NoticeSetShow>("SetNoticesShow")
      .StaticProperty<&scripting::InstanceHandle<SysAnnounceCtrl>>("Instance");
  // Mirrors the static members so that both call styles work; a member meant for both needs a line
  // in each list. initialized, UnInitialize and SetNoticesShow exist in the static form alone,
  // Initialize in this one alone.
  scripting::BindSharedHandle<NoticeInstance>("SysAnnounceCtrl.Instance")
      .Method<&InstanceInitialize>("Initialize")
      .Method<&InstanceSetDialogInfo>("SetLoginSysDialogInfo")
      .Property<&InstanceDialogInfo, &InstanceSetDialogInfo>("m_loginSysDialogInfo")
      .Method<&InstanceShow>("Show")
      .Method<&InstanceInit>("Init")
      .Method<&InstanceOpen>("Open")
      .Method<&InstanceClear>("Clear")
      .Method<&InstanceIsDone>("IsDone")
      .Property<&InstanceResults>("Results");
  scripting::BindSharedHandle<LoginSysModel>("LoginSysModel")
      .Constructor<&NewLoginSysModel>()
      .Field<&LoginSysModel::time>("time")
      .Field<&LoginSysModel::content>("content");
  // InitView goes through an adapter because scripts hold the model as a shared record that may be
  // nil; the other methods need no conversion and are bound directly.
  BindClass<SysAnnounceView, engine::Behaviour>("SysAnnounceView")
      .Method<&ViewInitView>("InitView")
      .Method<&SysAnnounceView::Show>("Show")
      .Method<&SysAnnounceView::Hide>("Hide")
      .Method<&SysAnnounceView::Clear>("Clear")
      .Field<&SysAnnounceView::top>("top");
}

}  // namespace

// Must run before a template or a script looks up one of these names, since the registry and the
// Lua classes know them from here on.
void RegisterLoginTypes() {
  engine::RegisterProcessReset("LoginScreens", &ResetLoginScreens);
  // Handing over the function lets the text manager use the copier without depending on the
  // start-up code.
  widgets::L10NMgr::SetStartupTextCopier(&SimpleLocalizeUtil::CopyLocalizeFileToPersistentDataPath);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // Registered under core::ProcedureBase, unlike the screens below, which are engine::Behaviour
  // components. The StartupAttribute is attached to the registration, not to an object.
  types.Register<SimpleLoadProcedure, core::ProcedureBase>("SimpleLoadProcedure")
      .Attribute(core::StartupAttribute{2, false})
      .Field("key", &SimpleLoadProcedure::key);
  // A listed field can be reached by its string through the registry; a new setting of the panel
  // needs a line here for that, and its string must match the name used in the data.
  types.Register<GameLoginPanel, engine::Behaviour>("GameLoginPanel")
      .Field("privacy_url", &GameLoginPanel::privacy_url)
      .Field("tipIds", &GameLoginPanel::tipIds)
      .Field("m_RandomTipsTime", &GameLoginPanel::m_RandomTipsTime)
      .Field("m_DelayTime", &GameLoginPanel::m_DelayTime)
      .Field("m_LoadingSliderPath", &GameLoginPanel::m_LoadingSliderPath)
      .Field("m_UpdateSliderPath", &GameLoginPanel::m_UpdateSliderPath);
  types.Register<LoginDialogController, engine::Behaviour>("LoginDialogController");
  types.Register<DialogController, engine::Behaviour>("DialogController");
  types.Register<SysAnnounceView, engine::Behaviour>("SysAnnounceView").Field("top", &SysAnnounceView::top);
  // The registry carries the mixer's path, while the Lua binding of this class exposes AudioMixer
  // instead.
  types.Register<SimpleAudioManager, engine::Behaviour>("SimpleAudioManager")
      .Field("BGMAddress", &SimpleAudioManager::BGMAddress)
      .Field("m_AudioMixerPath", &SimpleAudioManager::m_AudioMixerPath)
      .Field("DefaultBGMVolume", &SimpleAudioManager::DefaultBGMVolume)
      .Field("minDB", &SimpleAudioManager::minDB)
      .Field("maxDB", &SimpleAudioManager::maxDB);
  types.Register<GlyphoraEffectMgr, engine::Behaviour>("GlyphoraEffectMgr");
  types.Register<SplashView, engine::Behaviour>("SplashView").Field("m_EntranceId", &SplashView::m_EntranceId);
  // The Lua bindings are separate from the registrations above: SimpleAudioManager and
  // SysAnnounceView appear in both, so a field such as top that both sides need is listed twice.
  BindLoginTool();
  BindLoginScreenClasses();
}

}  // namespace vg::startup
