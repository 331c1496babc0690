#pragma once
// The publisher channel's host strategy: URLs composed from root domains (from the SDK, kept
// between runs, and built-in defaults) with an environment prefix and a subdomain per service.
// The root that last worked is tried first for the rest of the run, and persisted between runs
// under rules that keep the persisted root inside the SDK's list.
//
// Stored settings: "KRDomain.SuccessDomain" (the persisted root; "KRDomain.PreferredRoot" is its
// older key, migrated on load) and "KRDomain.SdkDomains" (the SDK's roots joined with "|").

#include <map>
#include <set>

#include "sdk/domains/BaseDomain.h"

namespace vg::sdk {

class TQ_Domain : public BaseDomain {
 public:
  static constexpr const char* kSuccessDomainKey = "KRDomain.SuccessDomain";
  static constexpr const char* kPreferredRootKey = "KRDomain.PreferredRoot";
  static constexpr const char* kSdkDomainsKey = "KRDomain.SdkDomains";

  std::string_view ClassName() const override { return "TQ_Domain"; }
  void Initialize() override;
  void Clear() override;
  void SetEnv(DomainEnv env) override;
  void SetDefaultDomains(const std::optional<std::vector<std::string>>& entries) override;
  void SaveSdkDomains(const std::optional<std::vector<std::string>>& roots) override;
  std::optional<std::string> GetUrl(DomainService service) override;
  int GetCandidateCount(DomainService service) override;
  void MarkFail(DomainService service, std::string_view url) override;
  void MarkSuccess(DomainService service, std::string_view url) override;
  std::optional<std::string> SuccessDomain() const override { return _sessionSuccessDomain; }
  DomainEnv CurrentEnv() const override { return _currentEnv; }

  // Observers.
  const std::optional<std::string>& PersistedSuccessDomain() const { return _persistedSuccessDomain; }
  const std::vector<std::string>& SdkRoots() const { return _originalSdkDomains; }
  const std::vector<std::string>& DefaultRoots() const { return _defaultRoots; }
  const std::vector<std::string>& PollRoots() const { return _pollRoots; }
  std::optional<std::string> ExtractRootFromUrl(std::string_view url) const;

 private:
  struct LessIgnoreCase {
    bool operator()(const std::string& a, const std::string& b) const {
      return DomainUrlUtil::ToLower(a) < DomainUrlUtil::ToLower(b);
    }
  };
  struct ServiceDomainState {
    std::vector<std::string> Pool;
    std::set<std::string, LessIgnoreCase> FailedSet;
    int Cursor = 0;
  };

  void EnsureStates();
  void UseDefaultAsSessionSuccessIfNeeded();
  void ApplySdkListRuleB();
  void PersistSuccessBySdkRule(const std::optional<std::string>& candidate);
  void WritePersisted(const std::string& root);
  void RefreshPollRoots();
  void RebuildPool(ServiceDomainState& state, DomainService service);
  void RebuildAllPools();
  std::optional<std::string> SessionUrl(DomainService service) const;
  bool IsUsable(const ServiceDomainState& state, const std::optional<std::string>& url) const;
  bool ReplaceRoots(const std::optional<std::vector<std::string>>& entries, const char* tag,
                    std::vector<std::string>& roots);

  DomainEnv _currentEnv = DomainEnv::None;
  std::optional<std::string> _sessionSuccessDomain;
  std::optional<std::string> _persistedSuccessDomain;
  std::vector<std::string> _defaultRoots;
  std::vector<std::string> _originalSdkDomains;
  std::vector<std::string> _pollRoots;
  std::map<DomainService, ServiceDomainState> _states;
};

}  // namespace vg::sdk
