#pragma once
// The host strategy of every channel but the publisher's Android one: per service an explicit
// list of URLs from the callers, served round robin, skipping URLs that failed; when every URL
// has failed the failures are forgotten and the first URL comes again.

#include <map>
#include <set>

#include "sdk/domains/BaseDomain.h"

namespace vg::sdk {

class DefaultDomain : public BaseDomain {
 public:
  std::string_view ClassName() const override { return "DefaultDomain"; }
  void Clear() override;
  void SetBusinessUrls(DomainService service, const std::vector<std::string>& urls) override;
  std::optional<std::string> GetUrl(DomainService service) override;
  int GetCandidateCount(DomainService service) override;
  void MarkFail(DomainService service, std::string_view url) override;
  void MarkSuccess(DomainService service, std::string_view url) override;

 private:
  struct LessIgnoreCase {
    bool operator()(const std::string& a, const std::string& b) const {
      return DomainUrlUtil::ToLower(a) < DomainUrlUtil::ToLower(b);
    }
  };
  std::map<DomainService, std::vector<std::string>> _urls;
  std::map<DomainService, int> _cursors;
  std::map<DomainService, std::set<std::string, LessIgnoreCase>> _failed;
};

}  // namespace vg::sdk
