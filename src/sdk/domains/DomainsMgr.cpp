/*
 * Owns the current host strategy and forwards callers' requests to it, creating it on first use.
 * It also runs the pull of the SDK's root domains as a small state machine: PullSdkDomains
 * subscribes and asks, the event handler takes the answer, and Tick fires due retries and times
 * out silent requests. A pull is inactive, waiting for an answer or waiting for a retry, as told
 * by _sdkPullActive and _sdkPullWaitingRetry. Without regular Tick calls, neither retries nor
 * time-outs happen.
 */
#include "sdk/domains/DomainsMgr.h"

#include <cmath>

#include "core/log/GLog.h"
#include "engine/loop/Time.h"
#include "engine/time/Clock.h"
#include "sdk/domains/DefaultDomain.h"
#include "sdk/domains/TQ_Domain.h"
#include "sdk/hub/DataTrackMgr.h"
#include "sdk/hub/SdkJson.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/hub/VantelMethods.h"

namespace vg::sdk {

using core::GLog;

namespace {
// The retry pauses are waits of the game; the wait for the SDK's answer is a time-out and counts
// real seconds, also on fixed game steps.
double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }
double RealNow() { return engine::CurrentClock().RealMonotonicSeconds(); }

}  // namespace

// Only TQ_Android gets TQ_Domain. A channel missing from this map still works, but InitDomain logs
// a warning before falling back to DefaultDomain.
DomainsMgr::DomainsMgr() {
  auto defaults = [] { return std::make_unique<DefaultDomain>(); };
  _typeConfigs[ChannelType::TQ_Android] = [] { return std::make_unique<TQ_Domain>(); };
  _typeConfigs[ChannelType::TQ_Ios] = defaults;
  _typeConfigs[ChannelType::Google] = defaults;
  _typeConfigs[ChannelType::IPhone] = defaults;
  _typeConfigs[ChannelType::TestGoogle] = defaults;
  _typeConfigs[ChannelType::TestIPhone] = defaults;
}

// Ends with a strategy in place in every branch. It replaces an existing one, so environment, URL
// lists and failure marks held by the old strategy are gone and must be set again.
void DomainsMgr::InitDomain() {
  _channelType = LoginSysUtility::ConvertChannelId2ChannelType();
  auto it = _typeConfigs.find(_channelType);
  std::unique_ptr<BaseDomain> created;
  // Tested before the channel mapping, so the switch wins on TQ_Android too. Changing it later has
  // no effect on a strategy that already exists.
  if (UsesListedUrls()) {
    created = std::make_unique<DefaultDomain>();
  } else if (it == _typeConfigs.end()) {
    GLog::WarningFormat("[DomainsMgr] channelType:{0} not mapped, use DefaultDomain", ToString(_channelType));
    created = std::make_unique<DefaultDomain>();
  } else {
    try {
      created = it->second();
    } catch (const std::exception&) {
      created = nullptr;
    }
    if (!created) {
      GLog::ErrorFormat("[DomainsMgr] CreateInstance failed type:{0}", ToString(_channelType));
      created = std::make_unique<DefaultDomain>();
    }
  }
  _domain = std::move(created);
  _domain->Initialize();
  GLog::DebugFormat("[DomainsMgr] InitDomain channelType:{0} domain:{1}", ToString(_channelType), _domain->ClassName());
}

void DomainsMgr::Regist() { InitDomain(); }

// Passing null removes the strategy, and the next call that goes through EnsureDomain creates the
// channel's own again.
void DomainsMgr::SetDomainForTests(std::unique_ptr<BaseDomain> domain) {
  _domain = std::move(domain);
  if (_domain) _domain->Initialize();
}

bool DomainsMgr::EnsureDomain() {
  if (!_domain) InitDomain();
  return _domain != nullptr;
}

void DomainsMgr::SetEnv(DomainEnv env) {
  if (EnsureDomain()) _domain->SetEnv(env);
}

void DomainsMgr::SetDefaultDomains(const std::optional<std::vector<std::string>>& entries) {
  if (EnsureDomain()) _domain->SetDefaultDomains(entries);
}

void DomainsMgr::SetBusinessUrls(DomainService service, const std::vector<std::string>& urls) {
  if (EnsureDomain()) _domain->SetBusinessUrls(service, urls);
}

std::optional<std::string> DomainsMgr::GetUrl(DomainService service) {
  if (!EnsureDomain()) return std::nullopt;
  std::optional<std::string> url = _domain->GetUrl(service);
  GLog::DebugFormat("[DomainsMgr] Get {0} next valid url {1}", ToString(service), url ? *url : std::string("null"));
  return url;
}

int DomainsMgr::GetCandidateCount(DomainService service) { return EnsureDomain() ? _domain->GetCandidateCount(service) : 0; }

void DomainsMgr::MarkFail(DomainService service, const std::string& url) {
  if (EnsureDomain()) _domain->MarkFail(service, url);
}

void DomainsMgr::MarkSuccess(DomainService service, const std::string& url) {
  if (EnsureDomain()) _domain->MarkSuccess(service, url);
}

// Unlike the forwarding calls above, the two const getters do not create a strategy; before one
// exists they answer None and nullopt.
DomainEnv DomainsMgr::CurrentEnv() const { return _domain ? _domain->CurrentEnv() : DomainEnv::None; }

std::optional<std::string> DomainsMgr::SuccessDomain() const { return _domain ? _domain->SuccessDomain() : std::nullopt; }

void DomainsMgr::SubscribeDomainEvents() {
  // Keeps repeated pulls from subscribing twice, which the subscriptions outliving a pull would
  // otherwise allow: StopPull leaves them, and Clear removes them.
  if (_gameDomainsSubscribed) return;
  auto handler = VantelEventHub::Handler::Bind(m_WeakOwner.Weak(this), &DomainsMgr::HandleVantelDomainEvent);
  VantelEventHub::Subscribe(TQAPICode::kTQGetDoMainSuccess, handler);
  VantelEventHub::Subscribe(TQAPICode::kTQGetDoMainFail, handler);
  _gameDomainsSubscribed = true;
}

void DomainsMgr::UnsubscribeDomainEvents() {
  if (!_gameDomainsSubscribed) return;
  // Built from the same owner and method as in SubscribeDomainEvents; keep the two in step.
  auto handler = VantelEventHub::Handler::Bind(m_WeakOwner.Weak(this), &DomainsMgr::HandleVantelDomainEvent);
  VantelEventHub::Unsubscribe(TQAPICode::kTQGetDoMainSuccess, handler);
  VantelEventHub::Unsubscribe(TQAPICode::kTQGetDoMainFail, handler);
  _gameDomainsSubscribed = false;
}

void DomainsMgr::CallGetGameDomains() {
  // Taken before the call, so that an answer delivered during the call can reset it in StopPull or
  // HandlePullFailure without being overwritten afterwards.
  _sdkPullAskedAt = RealNow();
  VantelEventHub::CallStatic(VantelMethods::GetGameDomains);
}

void DomainsMgr::PullSdkDomains() {
  EnsureDomain();
  // The cast also yields null for any other strategy, such as the listed-URLs one on TQ_Android,
  // so the choice follows the strategy and not the channel.
  if (dynamic_cast<TQ_Domain*>(_domain.get()) == nullptr) {
    GLog::DebugFormat("[DomainsMgr] PullSdkDomains skip channel:{0}", ToString(_channelType));
    return;
  }
  _sdkPullRetryAt = -1.0;
  _sdkPullActive = true;
  _sdkPullWaitingRetry = false;
  _sdkPullAttempt = 0;
  // The active flag and the subscription must both be in place before the request, since
  // HandlePullSuccess and HandlePullFailure ignore answers while no pull is active.
  SubscribeDomainEvents();
  CallGetGameDomains();
}

bool DomainsMgr::IsPullReady() const {
  return _sdkPullActive && _gameDomainsSubscribed && dynamic_cast<TQ_Domain*>(_domain.get()) != nullptr;
}

// Leaves _sdkPullAttempt as it was, so the count can still be read after the pull; PullSdkDomains
// sets it back to 0.
void DomainsMgr::StopPull() {
  _sdkPullActive = false;
  _sdkPullWaitingRetry = false;
  _sdkPullRetryAt = -1.0;
  _sdkPullAskedAt = -1.0;
}

void DomainsMgr::HandleVantelDomainEvent(int code, const std::string& msg) {
  if (code != TQAPICode::kTQGetDoMainSuccess && code != TQAPICode::kTQGetDoMainFail) return;
  GLog::DebugFormat("[DomainsMgr] HandleVantelDomainEvent:{0} msg:{1}", code, msg);
  if (code == TQAPICode::kTQGetDoMainSuccess) {
    HandlePullSuccess(msg);
    DataTrackMgr::TrackTA_TQ(TQTAEventNames::DomainsSuccess, code, msg);
  } else {
    // A failure that arrives while a retry is already scheduled, for example after a time-out,
    // must not use up another attempt. It is still tracked.
    if (_sdkPullActive && !_sdkPullWaitingRetry) HandlePullFailure(msg);
    DataTrackMgr::TrackTA_TQ(TQTAEventNames::DomainsFail, code, msg);
  }
}

void DomainsMgr::HandlePullSuccess(const std::string& msg) {
  if (!_sdkPullActive) return;
  std::vector<std::string> roots;
  std::string error;
  std::optional<nlohmann::json> document = SdkJson::Parse(msg, &error);
  if (!document) {
    GLog::Error("[DomainsMgr] TryParseGameDomains exception: " + error);
  } else if (!document->is_array()) {
    GLog::Error("[DomainsMgr] TryParseGameDomains exception: not a JSON array");
  } else {
    for (const nlohmann::json& element : *document) {
      if (element.is_null()) continue;
      // Elements that are not strings are kept as their JSON text, so 12 becomes "12"; nulls and
      // empty strings are dropped.
      std::string text = element.is_string() ? element.get<std::string>() : element.dump();
      if (!text.empty()) roots.push_back(std::move(text));
    }
  }
  if (roots.empty()) {
    GLog::Warning("[DomainsMgr] PullSdkDomains success but parse empty/failed msg:" + msg);
    // An answer without a single root counts as a failed attempt and takes the same retry path as
    // an SDK error.
    HandlePullFailure("parse_error");
    return;
  }
  StopPull();
  if (auto* tq = dynamic_cast<TQ_Domain*>(_domain.get())) tq->SaveSdkDomains(roots);
  std::string joined;
  for (const std::string& root : roots) joined += (joined.empty() ? "" : ",") + root;
  GLog::DebugFormat("[DomainsMgr] PullSdkDomains success count:{0} domains:{1}", roots.size(), joined);
}

void DomainsMgr::HandlePullFailure(const std::string& msg) {
  if (!_sdkPullActive) return;
  GLog::WarningFormat("[DomainsMgr] PullSdkDomains fail msg:{0} attempt:{1}", msg, _sdkPullAttempt);
  if (_sdkPullAttempt >= SdkPullMaxRetry) {
    StopPull();
    GLog::Warning("[DomainsMgr] PullSdkDomains give up after max retry");
    return;
  }
  if (!IsPullReady()) {
    StopPull();
    return;
  }
  // The pauses are 1, 2 and 4 seconds for attempts 0, 1 and 2. The next failure finds the count at
  // 3 and gives up, so one pull asks at most four times.
  const double delay = SdkPullBackoffBaseSeconds * std::pow(2.0, _sdkPullAttempt);
  ++_sdkPullAttempt;
  _sdkPullWaitingRetry = true;
  // Disarms the answer time-out during the pause; CallGetGameDomains arms it again.
  _sdkPullAskedAt = -1.0;
  _sdkPullRetryAt = Now() + delay;
  GLog::DebugFormat("[DomainsMgr] PullSdkDomains schedule retry#{0} after {1}s", _sdkPullAttempt, delay);
}

void DomainsMgr::Tick() {
  if (!_sdkPullActive) return;
  const double now = Now();
  if (_sdkPullWaitingRetry) {
    if (now < _sdkPullRetryAt) return;
    // The strategy may have been replaced during the pause, so readiness is checked again before
    // asking.
    if (!IsPullReady()) {
      StopPull();
      return;
    }
    _sdkPullWaitingRetry = false;
    CallGetGameDomains();
    return;
  }
  // Waiting for an answer: an SDK that never answers must not hold the pull for ever.
  if (_sdkPullAskedAt >= 0.0 && RealNow() - _sdkPullAskedAt >= SdkPullAnswerTimeoutSeconds) {
    GLog::WarningFormat("[DomainsMgr] PullSdkDomains no answer after {0}s", SdkPullAnswerTimeoutSeconds);
    DataTrackMgr::TrackTA_TQ(TQTAEventNames::DomainsFail, TQAPICode::kTQGetDoMainFail, "timeout");
    HandlePullFailure("timeout");
  }
}

void DomainsMgr::CancelSdkPull() { StopPull(); }

namespace {
bool s_UseListedUrls = false;
}  // namespace

// Only stores the flag; call it before the strategy is created, or call Regist or Clear afterwards
// to have it read again.
void DomainsMgr::UseListedUrls(bool use) { s_UseListedUrls = use; }
bool DomainsMgr::UsesListedUrls() { return s_UseListedUrls; }

// The pull stops and the events are unsubscribed before the strategy goes. The object remains
// usable, as the next forwarded call creates a new strategy.
void DomainsMgr::Clear() {
  CancelSdkPull();
  UnsubscribeDomainEvents();
  if (_domain) _domain->Clear();
  _domain.reset();
}

}  // namespace vg::sdk
