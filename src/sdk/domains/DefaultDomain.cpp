/*
 * Keeps one URL list, one cursor and one set of failed URLs per service, and serves the list in
 * turn from these three maps. Callers report each result back through MarkFail and MarkSuccess,
 * which only edit the failed set that GetUrl consults.
 */
#include "sdk/domains/DefaultDomain.h"

#include "core/log/GLog.h"

namespace vg::sdk {

using core::GLog;

void DefaultDomain::Clear() {
  _urls.clear();
  _cursors.clear();
  _failed.clear();
}

void DefaultDomain::SetBusinessUrls(DomainService service, const std::vector<std::string>& urls) {
  if (service == DomainService::None) return;
  std::vector<std::string> copy;
  for (const std::string& url : urls) {
    if (!url.empty()) copy.push_back(url);
  }
  // A list without usable entries leaves the previous list, cursor and failures in place.
  if (copy.empty()) {
    GLog::DebugFormat("[DefaultDomain] SetBusinessUrls skip empty service:{0}", ToString(service));
    return;
  }
  _urls[service] = std::move(copy);
  _cursors[service] = 0;
  _failed[service].clear();
}

// With three URLs and the cursor at 1, a failed second URL makes the loop return the third and
// wrap the cursor to 0.
std::optional<std::string> DefaultDomain::GetUrl(DomainService service) {
  if (service == DomainService::None) return std::nullopt;
  auto it = _urls.find(service);
  if (it == _urls.end() || it->second.empty()) {
    GLog::WarningFormat("[DefaultDomain] GetUrl empty service:{0}", ToString(service));
    return std::nullopt;
  }
  const std::vector<std::string>& list = it->second;
  const int n = static_cast<int>(list.size());
  int& cursor = _cursors[service];
  const int c = (cursor >= 0 && cursor < n) ? cursor : 0;
  auto& failed = _failed[service];
  for (int i = 0; i < n; ++i) {
    const int index = (c + i) % n;
    // MarkFail stores trimmed keys, so the lookup must trim too.
    if (failed.count(DomainUrlUtil::Trim(list[static_cast<std::size_t>(index)])) == 0) {
      cursor = (index + 1) % n;
      return list[static_cast<std::size_t>(index)];
    }
  }
  failed.clear();
  // The first URL is handed out now, so the next turn starts at the second; a single-entry list
  // gives 1 % 1 = 0.
  cursor = 1 % n;
  return list.front();
}

int DefaultDomain::GetCandidateCount(DomainService service) {
  auto it = _urls.find(service);
  return it == _urls.end() ? 0 : static_cast<int>(it->second.size());
}

void DefaultDomain::MarkFail(DomainService service, std::string_view url) {
  const std::string key = DomainUrlUtil::Trim(url);
  if (service == DomainService::None || key.empty()) return;
  _failed[service].insert(key);
}

void DefaultDomain::MarkSuccess(DomainService service, std::string_view url) {
  const std::string key = DomainUrlUtil::Trim(url);
  if (service == DomainService::None || key.empty()) return;
  auto it = _failed.find(service);
  if (it != _failed.end()) it->second.erase(key);
}

}  // namespace vg::sdk
