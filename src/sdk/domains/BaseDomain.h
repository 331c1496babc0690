#pragma once
// A host strategy: hands out the next URL to try per service and learns from the callers'
// reports which host works. Main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/domains/DomainUrlUtil.h"

namespace vg::sdk {

class BaseDomain {
 public:
  virtual ~BaseDomain() = default;
  virtual std::string_view ClassName() const = 0;

  virtual void Initialize() {}
  virtual void Clear() {}
  virtual void SetEnv(DomainEnv) {}
  virtual void SetBusinessUrls(DomainService, const std::vector<std::string>&) {}
  virtual void SetDefaultDomains(const std::optional<std::vector<std::string>>& entries) {
    if (entries) SetBusinessUrls(DomainService::GameApi, *entries);
  }
  virtual void SaveSdkDomains(const std::optional<std::vector<std::string>>&) {}
  virtual std::optional<std::string> GetUrl(DomainService service) = 0;
  virtual int GetCandidateCount(DomainService) { return 0; }
  virtual void MarkFail(DomainService, std::string_view) {}
  virtual void MarkSuccess(DomainService, std::string_view) {}
  virtual std::optional<std::string> SuccessDomain() const { return std::nullopt; }
  virtual DomainEnv CurrentEnv() const { return DomainEnv::None; }
};

}  // namespace vg::sdk
