#pragma once
// The service-host facade: every caller asks for the next URL to try for a service, tries it,
// and reports success or failure back. The strategy is chosen by channel (the publisher's
// Android channel composes URLs from root domains; every other channel serves the callers' own
// URL lists). On the publisher channel the SDK's root list is pulled at start-up, with retries.
//
//   DomainsMgr::Instance().Regist();                          // start-up system, when created
//   DomainsMgr::Instance().SetEnv(BuiltinConfig::GetDomainEnv());
//   DomainsMgr::Instance().PullSdkDomains();                  // when it starts
//   DomainsMgr::Instance().Tick();                            // every frame, after the hub's pump
//   auto url = DomainsMgr::Instance().GetUrl(DomainService::GameApi);
//   ... MarkSuccess / MarkFail(DomainService::GameApi, *url)
//
// Main thread.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/Singleton.h"
#include "engine/base/WeakOwner.h"
#include "sdk/domains/BaseDomain.h"
#include "sdk/login/ChannelType.h"

namespace vg::sdk {

class DomainsMgr : public core::Singleton<DomainsMgr> {
 public:
  static constexpr int SdkPullMaxRetry = 3;
  static constexpr double SdkPullBackoffBaseSeconds = 1.0;
  // An SDK pull without an answer after this many real seconds counts as a failure.
  static constexpr double SdkPullAnswerTimeoutSeconds = 15.0;

  void Clear() override;

  void Regist();
  bool EnsureDomain();

  void SetEnv(DomainEnv env);
  void SetDefaultDomains(const std::optional<std::vector<std::string>>& entries);
  void SetBusinessUrls(DomainService service, const std::vector<std::string>& urls);
  std::optional<std::string> GetUrl(DomainService service);
  int GetCandidateCount(DomainService service);
  void MarkFail(DomainService service, const std::string& url);
  void MarkSuccess(DomainService service, const std::string& url);

  DomainEnv CurrentEnv() const;
  std::optional<std::string> SuccessDomain() const;
  ChannelType GetChannelType() const { return _channelType; }
  BaseDomain* domain() const { return _domain.get(); }
  // Tests: this strategy (initialised here) in place of the channel's.
  void SetDomainForTests(std::unique_ptr<BaseDomain> domain);

  void PullSdkDomains();
  void Tick();
  void CancelSdkPull();

  // Every service's hosts are the callers' own URL lists, whatever the channel: the client
  // program's command line points a run at local services, which no root domain composes.
  // Process-wide; read when the strategy is made.
  static void UseListedUrls(bool use);
  static bool UsesListedUrls();

  bool IsSdkPullActive() const { return _sdkPullActive; }
  int SdkPullAttempt() const { return _sdkPullAttempt; }

 private:
  friend class core::Singleton<DomainsMgr>;
  DomainsMgr();

  void InitDomain();
  void HandleVantelDomainEvent(int code, const std::string& msg);
  void HandlePullSuccess(const std::string& msg);
  void HandlePullFailure(const std::string& msg);
  bool IsPullReady() const;
  void StopPull();
  void CallGetGameDomains();
  void SubscribeDomainEvents();
  void UnsubscribeDomainEvents();

  std::map<ChannelType, std::function<std::unique_ptr<BaseDomain>()>> _typeConfigs;
  ChannelType _channelType = ChannelType::TestGoogle;
  std::unique_ptr<BaseDomain> _domain;
  bool _gameDomainsSubscribed = false;
  int _sdkPullAttempt = 0;
  bool _sdkPullActive = false;
  bool _sdkPullWaitingRetry = false;
  double _sdkPullRetryAt = -1.0;
  double _sdkPullAskedAt = -1.0;  // the clock's real seconds
  engine::WeakOwner m_WeakOwner;  // last: expires first
};

}  // namespace vg::sdk
