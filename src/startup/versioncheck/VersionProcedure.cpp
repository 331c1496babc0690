/*
 * Drives the start-up version check: a request loop obtains an accepted reply, the reply is spread
 * over shared records and services, and a second loop lets the update steps act on it. Both loops
 * are coroutines that wait for a dialog after a failure and then repeat the failed stage. Shared
 * state lives in LatestVersion, the game server record and DomainsMgr, so order matters: hosts are
 * set before the request, the reply is stored before the services, patch catalogue and steps read
 * it, and the end is announced last. GetRequestUrlByRecursion records the host and URL that the
 * request loop later reports on.
 */
#include "startup/versioncheck/VersionProcedure.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/log/UploadLocalLogFilesToServer.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "core/text/CompositeFormat.h"
#include "core/text/TextClip.h"
#include "core/util/PlatformUtility.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/base/Failure.h"
#include "engine/routine/RoutineStepper.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/WallClock.h"
#include "platform/sdk/SdkHelper.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/BuglySystem.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/login/DialoUtil.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SplashView.h"
#include "startup/login/SysAnnounceCtrl.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/PatchDownloadManager.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/update/AppUpdater.h"
#include "startup/update/HotfixUpdater.h"
#include "startup/version/CustomErrorCode.h"
#include "startup/version/LanguageId.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/versioncheck/VersionWebRequest.h"
#include "widgets/text/L10NMgr.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

using core::GLog;
using core::Messenger;
using core::ThinkingAnalyInfo;
using sdk::DomainService;
using sdk::DomainsMgr;

namespace {

// These spellings are sent as query values for bools as well as logged, so changing them changes
// the request.
constexpr const char* kTrue = "True";
constexpr const char* kFalse = "False";
// Seconds from 0001-01-01 00:00 to the Unix epoch.
constexpr double kEpochSecondsSinceYearOne = 62135596800.0;

std::string Text(int id) { return widgets::VgLocalizeUtil::GetLocalizeString(id); }

// If the placeholders of a localised text do not fit the arguments, formatting throws and the
// unformatted text is returned. A bad translation therefore cannot keep an error dialog from
// opening.
std::string FormatText(int id, std::initializer_list<core::FormatArg> args) {
  try {
    return widgets::VgLocalizeUtil::GetLocalizeString(id, std::span<const core::FormatArg>(args.begin(), args.size()));
  } catch (const core::FormatError&) {
    return Text(id);
  }
}

// The explicit template arguments fix the payload types on the bus, whatever types a caller
// passes.
void Release(const std::string& button, const std::string& code) {
  Messenger::Broadcast<std::string, std::string, bool>("ON_BTN_RELEASE", button, code, true);
}

void BroadcastRequestEnd(const std::string& url, engine::WebRequestResult result, const ThinkingAnalyInfo& info) {
  Messenger::Broadcast<std::string, int, ThinkingAnalyInfo>("ON_VERSION_REQUEST_END", url, static_cast<int>(result),
                                                            info);
}

ThinkingAnalyInfo Record(std::string msg, const char* customCode, std::int64_t code) {
  ThinkingAnalyInfo info;
  info.msg = std::move(msg);
  info.customCode = customCode;
  info.code = code;
  return info;
}

// The class name of an update step, as its logs name it ("HotfixUpdater").
std::string StepName(const IUpdater& updater) {
  // On a polymorphic reference typeid gives the dynamic class, so the log names the concrete step.
  // For vg::startup::HotfixUpdater the text after the last "::" is "HotfixUpdater"; if demangling
  // fails, the mangled name is used.
  const char* mangled = typeid(updater).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  // The demangler allocates its result with malloc, so it is released with free once name holds a
  // copy; a null result is harmless here.
  std::free(demangled);
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string Describe(const std::exception_ptr& error) {
  return engine::ExceptionMessage(error, "unknown exception", "unknown exception");
}

// The message of a parse failure and of its cause, when it has one.
std::pair<std::string, std::string> ParseFailure(const std::exception& error) {
  // Stays empty unless the error carries a nested exception derived from std::exception;
  // rethrow_if_nested does nothing when there is no cause.
  std::string inner;
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    inner = cause.what();
  } catch (...) {
  }
  return {error.what(), inner};
}

// Dividing by 1000.0 keeps the milliseconds as a fraction: 1500 ms after the epoch becomes
// 62135596801.5.
double LocalSecondsSinceYearOne() {
  const engine::DateTime local = engine::WallClock::LocalNow();
  return static_cast<double>(engine::WallClock::ToUnixMillis(local)) / 1000.0 + kEpochSecondsSinceYearOne;
}

// Used by RunUpdaters both for a failing IsActive and for a failing Update. It only waits for the
// dialog to finish; the repetition itself is done by the caller's loop.
engine::Routine ShowUpdaterErrorDialog() {
  DialogContext context;
  context.RetryTrackCallback = [] { Release("hotfix_error_retry", CustomErrorCode::Res_Download_Error_Code); };
  context.HelpTrackCallback = [] { Release("hotfix_error_help", CustomErrorCode::Res_Download_Error_Code); };
  context.Content = Text(LanguageId::UPDATE_DOWNLOAD_ERROR);
  engine::Routine dialog = DialoUtil::ShowHotfixErrorDialog(std::move(context));
  co_await dialog;
}

}  // namespace

VersionProcedure::VersionProcedure() {
  // The order is the priority: an application update comes before any hot fix.
  _Updaters.push_back(std::make_unique<AppUpdater>());
  _Updaters.push_back(std::make_unique<HotfixUpdater>());
}

// The pause handler is bound to this object, so it must be removed if the procedure is destroyed
// in the middle of a check. After a completed Execute this does nothing.
VersionProcedure::~VersionProcedure() { SubscribePause(false); }

// Only the returned value is limited, the field keeps what was set: -1 reads as 0 and 25 as 10.
// Timeout works alike, with 1 read as 3 and 90 as 60.
std::int32_t VersionProcedure::RetryTimes() const { return std::clamp<std::int32_t>(_RetryTimes, 0, 10); }
std::int32_t VersionProcedure::Timeout() const { return std::clamp<std::int32_t>(_Timeout, 3, 60); }

// Creates the default record on first use. SetServer assigns into this same object instead of
// replacing it, so handles obtained earlier see the new server too.
const std::shared_ptr<GameServer>& VersionProcedure::ServerHandle() {
  if (!s_Server) s_Server = std::make_shared<GameServer>(GameServer::Default());
  return s_Server;
}

void VersionProcedure::ResetForTests() {
  LatestVersion::Reset();
  // Dropping the handle makes the next ServerHandle call build a fresh default record; holders of
  // the old handle keep the old one.
  s_Server.reset();
  IPAddress.clear();
  IsEEA = false;
}

// ---- the request ----

int VersionProcedure::RequestUrlCount() const {
  const int count = DomainsMgr::Instance().GetCandidateCount(DomainService::GameApi);
  return count < 2 ? 1 : count;
}

// Works byte by byte, so multi-byte characters become several escapes. "a b/c~" becomes
// "a+b%2Fc%7E": for '~' (0x7E) the high half 7 and the low half 14 select '7' and 'E'.
std::string VersionProcedure::EncodeUrlQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    // Without the cast a negative char would be invalid input for isalnum, and the shifted value
    // would index before the start of kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '*') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string VersionProcedure::EncodeUrlQueryValue(std::int64_t value) { return std::to_string(value); }

std::string VersionProcedure::EncodeUrlQueryValue(double value) {
  // The shortest text that reads back as the same double, '.' as the separator in every locale.
  return EncodeUrlQueryValue(std::string_view(fmt::format("{}", value)));
}

std::string VersionProcedure::EncodeUrlQueryValue(bool value) { return value ? kTrue : kFalse; }

std::map<std::string, std::string> VersionProcedure::GetFirstPkgVersion() {
  std::map<std::string, std::string> versions;
  if (const ResVersionInfo* record = VersionInfoMgr::ResVersionInfo()) {
    const auto found = record->PkgVersionMap.find(KR::MultiPatchManager::FIRST_PATCH_NAME);
    if (found != record->PkgVersionMap.end()) versions.emplace(found->first, found->second);
  }
  return versions;
}

std::string VersionProcedure::GetRequestUrlByRecursion() {
  const std::optional<std::string> host = DomainsMgr::Instance().GetUrl(DomainService::GameApi);
  // Stored before the URL is built, because the URL starts with CurRequestHost and
  // RequestLatestVersion afterwards marks this same host as failed or successful.
  SetCurRequestHost(host.value_or(std::string()));

  // Created explicitly as an object so that an empty version map is sent as {} and not as null.
  // With version 1.2 installed the encoded value is %7B%22firstpkg%22%3A%221.2%22%7D.
  nlohmann::json pkg = nlohmann::json::object();
  for (const auto& [name, version] : GetFirstPkgVersion()) pkg[name] = version;
  std::string platform = core::PlatformUtility::GetPlatformName();
  std::transform(platform.begin(), platform.end(), platform.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

  std::string url = CurRequestHost() + kRequestPath;
  url += "?app_ver=" + EncodeUrlQueryValue(VersionInfoMgr::Version());
  url += "&res_ver=" + EncodeUrlQueryValue(VersionInfoMgr::ResVersion());
  url += "&channel=" + EncodeUrlQueryValue(core::BuiltinConfig::Instance().Channel());
  url += "&platform=" + EncodeUrlQueryValue(platform);
  url += "&puid=" + EncodeUrlQueryValue(engine::StoredSettings::GetString("player_uid", ""));
  url += "&timestamp=" + EncodeUrlQueryValue(LocalSecondsSinceYearOne());
  // The replace handler substitutes invalid UTF-8 in a version text; the default handler would
  // throw and abort building the URL.
  url += "&pkg=" + EncodeUrlQueryValue(pkg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  url += "&eeaRequest=" + EncodeUrlQueryValue(GdprHelper::Instance().NeedRequest());
  url += "&device=" + EncodeUrlQueryValue(platform::SdkHelper::GetDeviceId());
  _curRequestUrl = url;
  ++RequestTime;
  return url;
}

engine::Routine VersionProcedure::RequestLatestVersion() {
  LoginTool::SetLoadingProgressTip(LanguageId::VERSION_CHECK_NOTE);
  // Reset once per call and not per round, so the count keeps growing across the player's retries.
  RequestTime = 0;
  for (;;) {
    // Cleared in every round so that notices of an earlier reply do not show while a new request
    // runs. The namespace qualifier is needed because the member has the same name as its type.
    LoginSysDialogInfo = startup::LoginSysDialogInfo{};
    Messenger::Broadcast("ON_VERSION_REQUEST_START");
    // The wait condition holds its own reference to the request, which keeps it alive while it is
    // being polled.
    auto request = std::make_shared<VersionWebRequest>(*this);
    engine::WaitUntil finished{[request] { return request->Process(); }};
    co_await finished;
    GLog::InfoFormat("[PRODUCE][VersionProcedure] Request result, responseCode: {0}, error: {1}",
                     request->responseCode(), request->error());

    if (request->Failed()) {
      DomainsMgr::Instance().MarkFail(DomainService::GameApi, CurRequestHost());
      // Splits failures into two kinds: a connection error gets the network dialog and its code,
      // and every other failed result gets the HTTP dialog with the response code and error text.
      const bool connection = request->result() == engine::WebRequestResult::ConnectionError;
      BroadcastRequestEnd(_curRequestUrl, request->result(),
                          Record(request->error(), connection ? CustomErrorCode::Version_NetError_Code
                                                              : CustomErrorCode::Version_CheckError_Code,
                                 request->responseCode()));
      if (connection) {
        engine::Routine dialog = DialoUtil::ShowNetworkErrorDialog(
            LanguageId::VERSION_CHECK_ERROR_TITLE, Text(LanguageId::NETWORK_ERROR),
            CustomErrorCode::Version_NetError_Code, {});
        co_await dialog;
      } else {
        std::string content = FormatText(LanguageId::HTTP_CONNECT_ERROR,
                                         {core::FormatArg(static_cast<std::int64_t>(request->responseCode())),
                                          core::FormatArg(request->error())}) +
                              "[" + CustomErrorCode::Version_CheckError_Code + "]";
        engine::Routine dialog = DialoUtil::ShowHttpErrorDialog(LanguageId::VERSION_CHECK_ERROR_TITLE,
                                                                std::move(content),
                                                                CustomErrorCode::Version_CheckError_Code, {});
        co_await dialog;
      }
      request->Dispose();
      continue;
    }

    // Success here is about the transport only: the host counts as good even if its reply turns
    // out to be unreadable or refused below.
    DomainsMgr::Instance().MarkSuccess(DomainService::GameApi, CurRequestHost());
    // This refers to text owned by the request, so Dispose must not run before the last use of
    // body.
    const std::string& body = request->text();
    std::optional<VersionRequestInfo> reply;
    // Ends up as the reply's own code, or -2 when parsing fails. Only 1 is accepted, so both kinds
    // of failure share the branch below.
    int code = 0;
    std::string msg;
    try {
      reply = VersionRequestInfo::Parse(body);
    } catch (const std::exception& error) {
      // The parser's messages name keys and positions, never the reply's text.
      const auto [message, inner] = ParseFailure(error);
      GLog::Error("[PRODUCE][VersionProcedure] Deserialize error: " + message + " " + inner);
      code = -2;
      msg = message;
      // A parse failure is announced here with its own code and once more in the shared branch
      // below with the final code, so listeners receive two records for it.
      BroadcastRequestEnd(_curRequestUrl, request->result(),
                          Record(message, CustomErrorCode::Version_DataError_Code, -2));
    }
    const std::string withoutContext = VersionRequestInfo::WithoutContext(body);
    if (reply) {
      GLog::Debug("[PRODUCE][VersionProcedure] remote data: " + withoutContext);
      code = reply->code;
      msg = reply->msg;
    }

    if (code != 1) {
      // A parse failure has already been logged above, so only a readable but refused reply is
      // logged here, with its message clipped.
      if (reply) {
        GLog::InfoFormat("[PRODUCE][VersionProcedure] The game API refused the version request, code: {0}, msg: {1}",
                         code, core::ClipForLog(msg, 256));
      }
      BroadcastRequestEnd(_curRequestUrl, request->result(),
                          Record(msg, CustomErrorCode::Version_DataError_Final_Code, code));
      DialogContext context;
      context.RetryTrackCallback = [] { Release("data_error_retry", CustomErrorCode::Version_DataError_Code); };
      context.HelpTrackCallback = [] { Release("data_error_help", CustomErrorCode::Version_DataError_Code); };
      context.Content = FormatText(LanguageId::VERSION_DATA_PARSE_ERROR,
                                   {core::FormatArg(static_cast<std::int64_t>(code)), core::FormatArg(msg)}) +
                        "[" + CustomErrorCode::Version_DataError_Code + "]";
      engine::Routine dialog = DialoUtil::ShowVersionCheckErrorDialog(std::move(context));
      co_await dialog;
      request->Dispose();
      continue;
    }

    // Dereferencing is valid because code can be 1 only when parsing produced a reply. The records
    // are stored before the broadcast, so its listeners already find the new reply, server and
    // review flag.
    ApplyAcceptedReply(*reply);
    BroadcastRequestEnd(_curRequestUrl, request->result(),
                        Record(withoutContext, CustomErrorCode::Version_Success_Code, 1));
    ApplyAcceptedReplyServices();
    request->Dispose();
    co_return;
  }
}

void VersionProcedure::ApplyAcceptedReply(const VersionRequestInfo& reply) {
  // Each reply gets a new object that is completed before SetHandle publishes it, so a handle
  // taken earlier keeps its own reply unchanged.
  auto latest = std::make_shared<VersionInfo>(reply.data);
  latest->hotfix_size = VersionInfo::HotfixSizeMiB(latest->zips);

  // The bundle keys go to the asset-package procedure's slots; the kept reply forgets them.
  if (latest->context.empty()) {
    GLog::Info("[PRODUCE][VersionProcedure] No context!");
  } else {
    try {
      const VersionContextKeys keys = VersionContextKeys::Parse(latest->context);
      // A key that the context leaves empty does not overwrite its slot. A context that cannot be
      // parsed is treated differently: the handler below empties both slots, so no earlier key
      // stays in use.
      if (!keys.masterKey.empty()) QexAssetProcedure::SetMasterKey(keys.masterKey);
      if (!keys.ivMasterKey.empty()) QexAssetProcedure::SetIVMasterKey(keys.ivMasterKey);
    } catch (const std::exception& error) {
      QexAssetProcedure::SetMasterKey({});
      QexAssetProcedure::SetIVMasterKey({});
      GLog::ErrorFormat("[PRODUCE][VersionProcedure] ParseSecretKey Exception: {0}", error.what());
    }
    // Runs after success and failure alike, and has to come before the reply is published and
    // logged below.
    latest->context.clear();
  }
  LatestVersion::SetHandle(latest);
  GLog::Debug(latest->ToString());

  IPAddress = latest->ip;
  // The values are positional, so their order must follow the declaration of GameServer.
  SetServer(GameServer{latest->server_url, latest->server_port, latest->server_notices, latest->debug,
                       latest->server_code});
  VersionInfoMgr::IsReview = latest->review == 1;
}

// Requires ApplyAcceptedReply to have run, since it dereferences the stored reply and reads the
// server record filled there.
void VersionProcedure::ApplyAcceptedReplyServices() {
  const VersionInfo& latest = *LatestVersion::Info();
  LoginSysDialogInfo = startup::LoginSysDialogInfo{latest.login_notices_show, latest.login_notices_url};
  SysAnnounceCtrl::Instance().SetLoginSysDialogInfo(LoginSysDialogInfo);
  if (GameLoginPanel* panel = GameLoginPanel::Instance()) panel->SetSynBtnVisible(latest.login_notices_show);

  // Log levels are only touched for a debug server. The console then goes to Debug, while the file
  // does so only if the game manager exists and is in debug mode too, and otherwise gets Info.
  if (Server().isDebug) {
    GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    const core::GameManager* root = core::GameManager::Instance();
    GLog::SetFileLogLevel(root != nullptr && root->debug() ? core::LogLevel::Debug : core::LogLevel::Info);
  }
  core::UploadLocalLogFilesToServer::Instance().SetUploadUrl(latest.upload_log_url, latest.upload_log_url_base);
  GdprHelper::Instance().RefreshUserRegion(latest.eaa_user);
  // A review reply selects the pre-release environment whatever the built-in configuration says;
  // otherwise the configured environment applies.
  DomainsMgr::Instance().SetEnv(latest.review == 1 ? core::DomainEnv::PreRelease : core::BuiltinConfig::GetDomainEnv());
  DomainsMgr::Instance().SetBusinessUrls(DomainService::Login, {Server().ip});
}

// ---- the procedure ----

engine::Routine VersionProcedure::Execute(core::GameManager& manager) {
  // Read once before the first wait, so the log line, the stored setting and the branch below all
  // use the same value.
  const bool useRemoteAsset = manager.UseRemoteAsset();
  engine::Routine lighting = LoginTool::WaitingLighting();
  co_await lighting;
  LoginTool::InitLoadingProgress();
  GLog::InfoFormat("[PRODUCE][VersionProcedure] UseRemoteAsset: {0}", useRemoteAsset ? kTrue : kFalse);
  VersionInfoMgr::UpdateUseRemoteAsset(useRemoteAsset);
  // Leaves before the check is marked as started: no steps are initialised, no pause handler is
  // added and no check start or end is broadcast.
  if (!useRemoteAsset) {
    LoginTool::SetLoadingProgressUpdate(LanguageId::LOADING);
    co_return;
  }

  Messenger::Broadcast("ON_VERSION_CHECK_START");
  for (const auto& updater : _Updaters) updater->Init(*this);
  _VersionCheckStarted = true;
  SubscribePause(true);
  co_await engine::NextFrame{};

  // Must precede the request, which asks DomainsMgr for its host and for the number of candidates.
  DomainsMgr::Instance().SetDefaultDomains(core::BuiltinConfig::Instance().UpdateUrls());
  engine::Routine request = RequestLatestVersion();
  co_await request;

  // Not null here, because RequestLatestVersion returns only after storing an accepted reply.
  const VersionInfo& latest = *LatestVersion::Info();
  device::PerformanceSuggestion::OverridePerformanceLevel(latest.quality);
  engine::Routine catalogue = KR::MultiPatchManager::Instance()->InitPatchInfo(latest.zip_url, latest.zips);
  co_await catalogue;
  // The speed limit is lifted while the update steps run and switched on again once they are
  // finished.
  PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);

  bool ranHotfix = false;
  engine::Routine update = RunUpdaters(ranHotfix);
  co_await update;

  KR::MultiPatchManager::Instance()->MarkUpdateFinish();
  if (ranHotfix) widgets::L10NMgr::Instance().Reset();
  PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);

  SubscribePause(false);
  // Does nothing if a step has already announced the end through its host interface.
  InvokeUpdateEnd(true);
  LoginTool::SetLoadingProgressUpdate(LanguageId::LOADING);
  sdk::BuglyManager::InitBuglyResVersion();
  Messenger::Broadcast("ON_TQ_VERSION_CHECK_END");
}

bool VersionProcedure::IsHotfixStep(const IUpdater& updater) const {
  // Matches HotfixUpdater and classes derived from it; any other step needs an override of this
  // method to count as a hot fix.
  return dynamic_cast<const HotfixUpdater*>(&updater) != nullptr;
}

// The reference must stay valid across every suspension; Execute keeps the variable in its own
// coroutine frame while it awaits this routine.
engine::Routine VersionProcedure::RunUpdaters(bool& ranHotfix) {
  std::size_t index = 0;
  while (index < _Updaters.size()) {
    IUpdater& updater = *_Updaters[index];
    bool active = false;
    // A coroutine cannot co_await inside a catch handler, so the exception is stored and the
    // dialog is shown after the try block.
    std::exception_ptr error;
    try {
      active = updater.IsActive();
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      GLog::ErrorFormat("[PRODUCE][VersionProcedure] {0}.IsActive exception: {1}", StepName(updater), Describe(error));
      engine::Routine dialog = ShowUpdaterErrorDialog();
      co_await dialog;
      continue;  // the same step is asked again
    }
    if (!active) {
      ++index;
      continue;
    }

    // Set before the step runs and not taken back on failure. If a hot fix fails and is then found
    // inactive, the value stays true and Execute still resets the localisation.
    ranHotfix = IsHotfixStep(updater);
    engine::Routine routine;
    try {
      // Update can throw before it returns a routine, which is caught here; an exception raised
      // while the routine runs is picked up from the stepper instead.
      routine = updater.Update();
    } catch (...) {
      error = std::current_exception();
    }
    if (!error) {
      // The step's routines and the routines they yield run as one stack inside this routine.
      engine::RoutineStepper stack(std::move(routine));
      while (stack.Advance() == engine::RoutineStepper::Status::Suspended) co_await stack.TakeWait();
      error = stack.exception();
    }
    if (error) {
      GLog::ErrorFormat("[PRODUCE][VersionProcedure] {0}.Update exception: {1}", StepName(updater), Describe(error));
      engine::Routine dialog = ShowUpdaterErrorDialog();
      co_await dialog;
      // The index is unchanged, so earlier steps are not asked again. If this step is now
      // inactive, the loop moves on to the next one.
      continue;  // IsActive is asked again
    }
    co_return;  // at most one step completes a run
  }
}

void VersionProcedure::InvokeUpdateEnd(bool result) {
  if (!_VersionCheckStarted) return;
  // Cleared before the broadcast, so a listener that calls InvokeUpdateEnd again cannot trigger a
  // second announcement.
  _VersionCheckStarted = false;
  const VersionInfo* latest = LatestVersionInfo();
  Messenger::Broadcast<bool, std::int32_t, VersionInfo>("ON_VERSION_CHECK_END", result, UpdateType,
                                                        latest ? *latest : VersionInfo{});
}

// Changes two limits together, whereas Execute switches only the speed limit around the update
// steps.
void VersionProcedure::SetPatchDownloadLimitEnabled(bool enabled) {
  KR::PatchDownloadManager::SetConcurrentDownloadLimitEnabled(enabled);
  PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(enabled);
  GLog::InfoFormat("[PRODUCE][VersionProcedure] Patch download limit enabled: {0}", enabled ? kTrue : kFalse);
}

void VersionProcedure::OnAppPause(bool paused) {
  // Going into the background leaves the flag alone, so a step that set it can wait for the next
  // resume.
  if (!paused) WaitForAppAwake = false;
}

void VersionProcedure::SubscribePause(bool subscribe) {
  // Makes repeated calls harmless: the handler is added at most once and removed only if it was
  // added, which lets both Execute and the destructor unsubscribe.
  if (subscribe == m_PauseSubscribed) return;
  // Built from the same object and method for both directions, so Remove is given the handler that
  // Add received.
  auto handler = engine::Delegate<void(bool)>::Bind(*this, &VersionProcedure::OnAppPause);
  if (subscribe) {
    core::GameManager::onApplicationPause().Add(handler);
  } else {
    core::GameManager::onApplicationPause().Remove(handler);
  }
  m_PauseSubscribed = subscribe;
}

}  // namespace vg::startup
