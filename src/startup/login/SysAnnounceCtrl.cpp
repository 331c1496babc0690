/*
 * Takes the login notice from request to panel. Show() drops calls that come too soon, then
 * reopens the panel, builds it from the kept reply through Open(), or starts Init(). Init() puts
 * the language code into the mirror addresses and starts ShowSysAnnounce() on the login panel;
 * that routine probes the mirrors and passes the first result to GetRequest(), which stores the
 * parsed reply and calls Open(). m_Fetch and m_webRequest together tell whether a fetch is
 * running. Clear() takes down what Open() built.
 */
#include "startup/login/SysAnnounceCtrl.h"

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/log/Logger.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/JsonText.h"
#include "net/ping/PingUtil.h"
#include "startup/login/GameLoginPanel.h"
#include "startup/login/SimpleLanguageConfig.h"
#include "startup/login/SysAnnounceView.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::startup {

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // searched text cannot loop. With "{code}" and "en", "n/{code}.json" becomes "n/en.json". The
  // searched text must not be empty, since an empty string matches at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::optional<LoginSysModel> LoginSysModel::Parse(const std::string& body, std::string& error) {
  std::optional<nlohmann::json> json = engine::ParseJsonText(body, error);
  if (!json) return std::nullopt;
  if (!json->is_object()) {
    error = "the reply is not a JSON object";
    return std::nullopt;
  }
  LoginSysModel model;
  auto read = [&](const char* name, std::string& into) {
    auto found = json->find(name);
    // A missing or null member leaves its field empty and still counts as read; another type
    // rejects the whole reply. So {"time":null,"content":"Hi"} gives an empty time and "Hi", while
    // {"content":5} gives none and sets the error.
    if (found == json->end() || found->is_null()) return true;
    if (!found->is_string()) {
      error = std::string("\"") + name + "\" is not a string";
      return false;
    }
    into = found->get<std::string>();
    return true;
  };
  if (!read("time", model.time) || !read("content", model.content)) return std::nullopt;
  return model;
}

SysAnnounceView* SysAnnounceCtrl::View() const { return m_view.Get(); }

void SysAnnounceCtrl::Show() {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // With a duration of 1, a call accepted at 10.0 s makes one at 10.6 s return here, and one at
  // 11.0 s passes. Ignored calls do not move the mark, so fast clicking cannot extend the wait.
  if (now - pre_click_time < duration) return;
  pre_click_time = now;
  core::GLog::InfoFormat("[System announcement] Show SysAnnounceCtrl {0}", NoticesOn() ? "True" : "False");
  if (!NoticesOn()) return;
  if (m_loginSysModel) {
    if (m_view != nullptr) {
      m_view->Show();
    } else {
      Open();
    }
    return;
  }
  // The mirror probe counts as the request in flight: a show while it runs starts no second fetch.
  if (!RequestInFlight()) Init();
}

void SysAnnounceCtrl::Init() {
  try {
    if (!NoticesOn() || m_loginSysDialogInfo.login_notices_url.empty()) return;
    const std::string code = widgets::VgLocalizeUtil::GetCurCode();
    engine::Debug::Log("[SysAnnounceCtrl] " + code);
    const auto& languages = SimpleLanguageConfig::serverLanguages();
    std::string used = code;
    // An unlisted language falls back to "en"; if that is not listed either, no request is made.
    if (languages.find(used) == languages.end()) {
      core::GLog::Error("[System announcement] Get language code error: " + code);
      used = "en";
    }
    auto mapped = languages.find(used);
    if (mapped == languages.end()) return;
    std::vector<std::string> urls;
    for (const std::string& url : m_loginSysDialogInfo.login_notices_url) {
      urls.push_back(ReplaceAll(url, REPLACE_CODE, mapped->second));
    }
    GameLoginPanel* panel = GameLoginPanel::Instance();
    if (panel == nullptr) throw std::runtime_error("the login panel is missing");
    // The handle has to be kept: RequestInFlight() reads it to cover the probe, when m_webRequest
    // is not set yet.
    m_Fetch = panel->StartRoutine(ShowSysAnnounce(std::move(urls)));
  } catch (const std::exception& error) {
    core::GLog::Error(std::string("[System announcement] Error: ") + error.what());
  }
}

engine::Routine SysAnnounceCtrl::ShowSysAnnounce(std::vector<std::string> urls) {
  // The probe reports back through this object's IPingServer side, so m_Results is read only after
  // the wait. An empty list ends the routine with no reply stored, and a later Show() can try
  // again.
  engine::Routine probe = net::PingUtil::SelectValidRequestUrls(*this, std::move(urls), kProbeTimeoutSeconds);
  co_await probe;
  if (m_Results.empty()) co_return;
  engine::Routine request = GetRequest(m_Results.front().Url());
  co_await request;
}

engine::Routine SysAnnounceCtrl::GetRequest(std::string url) {
  core::GLog::Info("[System announcement] Request url: " + url);
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  request->SetTimeout(kRequestTimeoutSeconds);
  request->SetMaxBodyBytes(kMaxReplyBytes);
  m_webRequest = request;
  request->Send();
  co_await request;
  if (request->result() == engine::WebRequestResult::Success) {
    std::string error;
    if (std::optional<LoginSysModel> model = LoginSysModel::Parse(request->downloadedText(), error)) {
      m_loginSysModel = std::move(model);
      // A reply with empty content is kept, so it is not fetched again, but it opens no panel
      // here.
      if (!m_loginSysModel->content.empty()) Open();
    } else {
      core::GLog::Error("[System announcement] error: " + error);
    }
  }
  // Another call may have put its own request in the member during the wait; only this routine's
  // request is taken out.
  if (m_webRequest == request) m_webRequest.reset();
}

void SysAnnounceCtrl::Open() {
  try {
    if (m_view != nullptr) {
      m_view->Show();
      return;
    }
    if (m_Loadhandle) return;
    m_Loadhandle = assets::AssetManager::LoadAssetAsyncByUnmanaged<engine::ScenodeTemplate>(view_addressable);
    // Blocks until the template is loaded, so the rest can use it in the same call.
    if (m_Loadhandle && !m_Loadhandle->IsDone()) m_Loadhandle->WaitForCompletion();
    auto source = m_Loadhandle ? m_Loadhandle->GetAssetObject().As<engine::ScenodeTemplate>() : nullptr;
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    const bool loginScene = runtime != nullptr && runtime->Scenes().GetActiveScene().name() == "Login";
    // The fetch takes time, so the player may have left the login scene by now. The handle is then
    // released and also reset, because a handle still held would make the next Open() return
    // early.
    if (source == nullptr || !loginScene) {
      if (m_Loadhandle) m_Loadhandle->Release();
      m_Loadhandle.reset();
      return;
    }
    engine::Ref<engine::Scenode> layer = engine::Scenode::Find("GMLayer");
    engine::Ref<engine::Scenode> panel = source->Instantiate(layer.Get());
    if (panel == nullptr) return;
    m_view = engine::Ref<SysAnnounceView>(panel->GetComponent<SysAnnounceView>());
    if (m_view != nullptr && m_loginSysModel) m_view->InitView(*m_loginSysModel);
  } catch (const std::exception& error) {
    core::GLog::ErrorFormat("[System announcement] error: {0}", error.what());
  }
}

void SysAnnounceCtrl::ResetForTests() {
  if (!initialized()) return;
  SysAnnounceCtrl& self = Instance();
  // The members are emptied before UnInitialize(), so a Clear() after this point would find no
  // panel to destroy and no handle to release.
  self.m_view = nullptr;
  self.m_Loadhandle.reset();
  self.m_webRequest.reset();
  self.m_Fetch = {};
  UnInitialize();
}

void SysAnnounceCtrl::Clear() {
  if (m_view != nullptr) {
    m_view->Clear();
    // The panel goes before the handle of the template it was made from. The parsed reply stays,
    // so the next Show() can rebuild the panel without a request.
    if (m_view->node() != nullptr) engine::Object::Destroy(m_view->node());
  }
  m_view = nullptr;
  if (m_Loadhandle) m_Loadhandle->Release();
  m_Loadhandle.reset();
}

}  // namespace vg::startup
