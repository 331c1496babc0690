/*
 * Chooses the URL each service should contact and learns from the results reported back. Root
 * domains come from storage, SaveSdkDomains and SetDefaultDomains, are joined into _pollRoots, and
 * are expanded into one URL pool per service. GetUrl offers the session root first and walks the
 * pool when that root is missing or has failed; MarkFail and MarkSuccess then adjust the failed
 * sets and the session root. The session root is shared by the services, while failures are kept
 * per service. No lock guards this state, so calls must not overlap.
 */
#include "sdk/domains/TQ_Domain.h"

#include "core/log/GLog.h"
#include "engine/storage/StoredSettings.h"

namespace vg::sdk {

using core::GLog;
using engine::StoredSettings;

namespace {
constexpr DomainService kServices[] = {DomainService::GameApi, DomainService::ClientCdn, DomainService::ImageCdn,
                                       DomainService::Login};

std::string OrNull(const std::optional<std::string>& value) { return value ? *value : "null"; }

// Matches whole labels only. With root "foo.com", "api.foo.com" matches because the character
// before the suffix is a dot, while "badfoo.com" does not. The size test asks for at least one
// character before that dot and keeps the subtractions from wrapping below zero.
bool EndsWithLabel(const std::string& host, const std::string& root) {
  if (host == root) return true;
  return host.size() > root.size() + 1 && host.compare(host.size() - root.size(), root.size(), root) == 0 &&
         host[host.size() - root.size() - 1] == '.';
}

// Empty pieces are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the caller has to filter.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}
}  // namespace

// try_emplace leaves an existing entry alone, so repeated calls keep its pool, failures and
// cursor. The entries have to be made again after Clear() empties the map.
void TQ_Domain::EnsureStates() {
  for (DomainService service : kServices) _states.try_emplace(service);
}

void TQ_Domain::Initialize() {
  EnsureStates();

  bool fromOldKey = false;
  std::string stored;
  // The newer key wins whenever it exists, even if its value turns out to be unusable; the older
  // key is read only in its absence.
  if (StoredSettings::HasKey(kSuccessDomainKey)) {
    stored = StoredSettings::GetString(kSuccessDomainKey);
  } else if (StoredSettings::HasKey(kPreferredRootKey)) {
    stored = StoredSettings::GetString(kPreferredRootKey);
    fromOldKey = true;
  }
  std::optional<std::string> root = DomainUrlUtil::NormalizeRootDomain(stored);
  if (!root) {
    _persistedSuccessDomain.reset();
    _sessionSuccessDomain.reset();
  } else {
    _persistedSuccessDomain = root;
    _sessionSuccessDomain = root;
    // Migration happens only for a root that normalized. The new key is written before the old one
    // is deleted, and one Save() covers both changes.
    if (fromOldKey) {
      StoredSettings::SetString(kSuccessDomainKey, *root);
      StoredSettings::DeleteKey(kPreferredRootKey);
      StoredSettings::Save();
    }
  }

  // Cleared first so that a second Initialize() replaces the list instead of adding to it.
  _originalSdkDomains.clear();
  if (StoredSettings::HasKey(kSdkDomainsKey)) {
    const std::string list = StoredSettings::GetString(kSdkDomainsKey);
    if (!list.empty()) DomainUrlUtil::AppendNormalizedRoots(_originalSdkDomains, Split(list, '|'));
  }

  ApplySdkListRuleB();
  RefreshPollRoots();
}

// Only memory is emptied. The stored settings stay, so a later Initialize() brings back the
// persisted root and the SDK list.
void TQ_Domain::Clear() {
  _currentEnv = DomainEnv::None;
  _sessionSuccessDomain.reset();
  _persistedSuccessDomain.reset();
  _defaultRoots.clear();
  _originalSdkDomains.clear();
  _pollRoots.clear();
  _states.clear();
}

// The environment is part of each composed URL, so the pools must be built again. The failed sets
// are not cleared here.
void TQ_Domain::SetEnv(DomainEnv env) {
  _currentEnv = env;
  RebuildAllPools();
}

// Rule A: the first default root fills an empty session slot and never replaces a session root
// already there. Nothing is written to storage.
void TQ_Domain::UseDefaultAsSessionSuccessIfNeeded() {
  if (_sessionSuccessDomain || _defaultRoots.empty()) return;
  _sessionSuccessDomain = _defaultRoots.front();
  GLog::Debug("[TQ_Domain] RuleA: session=" + *_sessionSuccessDomain +
              " (memory only), persisted=" + OrNull(_persistedSuccessDomain));
}

// Rule B: a persisted root outside the SDK list gives way to the first SDK root. With "a.com"
// persisted and the list "b.com", "c.com", "b.com" is persisted while a session on "a.com" carries
// on.
void TQ_Domain::ApplySdkListRuleB() {
  if (_originalSdkDomains.empty()) return;
  if (_persistedSuccessDomain && DomainUrlUtil::ContainsIgnoreCase(_originalSdkDomains, *_persistedSuccessDomain)) {
    GLog::Debug("[TQ_Domain] RuleB: persisted=" + *_persistedSuccessDomain + " in original SDK, skip");
    return;
  }
  // Copied before WritePersisted overwrites the member, so the log can show both values.
  const std::string old = OrNull(_persistedSuccessDomain);
  WritePersisted(_originalSdkDomains.front());
  GLog::Debug("[TQ_Domain] RuleB: persisted " + old + " -> " + OrNull(_persistedSuccessDomain) +
              ", session kept=" + OrNull(_sessionSuccessDomain));
}

// A root that does not normalize changes neither the member nor the storage, which keeps the two
// in step.
void TQ_Domain::WritePersisted(const std::string& root) {
  std::optional<std::string> normalized = DomainUrlUtil::NormalizeRootDomain(root);
  if (!normalized) return;
  _persistedSuccessDomain = normalized;
  StoredSettings::SetString(kSuccessDomainKey, *normalized);
  StoredSettings::Save();
}

// Without an SDK list a working root lasts only for the session. With the list "b.com", "c.com", a
// success on "c.com" persists "c.com", but a success on "d.com" persists "b.com".
void TQ_Domain::PersistSuccessBySdkRule(const std::optional<std::string>& candidate) {
  if (_originalSdkDomains.empty()) {
    GLog::Debug("[TQ_Domain] 落盘跳过：无原始 SDK，candidate=" + OrNull(candidate));
    return;
  }
  std::optional<std::string> normalized = candidate ? DomainUrlUtil::NormalizeRootDomain(*candidate) : std::nullopt;
  if (normalized && DomainUrlUtil::ContainsIgnoreCase(_originalSdkDomains, *normalized)) {
    WritePersisted(*normalized);
  } else {
    WritePersisted(_originalSdkDomains.front());
  }
}

// SDK roots go in first, so the pools try them before the defaults.
void TQ_Domain::RefreshPollRoots() {
  _pollRoots.clear();
  DomainUrlUtil::AppendNormalizedRoots(_pollRoots, _originalSdkDomains);
  DomainUrlUtil::AppendNormalizedRoots(_pollRoots, _defaultRoots);
}

// Restarts the walk at the first URL but leaves FailedSet as it is, so URLs that failed before are
// still skipped after a rebuild.
void TQ_Domain::RebuildPool(ServiceDomainState& state, DomainService service) {
  state.Pool.clear();
  state.Cursor = 0;
  if (_pollRoots.empty()) RefreshPollRoots();
  for (const std::string& root : _pollRoots) {
    std::optional<std::string> url = DomainUrlUtil::ComposeServiceUrl(_currentEnv, service, root);
    if (!url) continue;
    // The pool holds the NormalizeUrlKey form because MarkFail stores the same form; otherwise the
    // lookups in FailedSet would miss.
    std::optional<std::string> key = DomainUrlUtil::NormalizeUrlKey(*url);
    if (key && !DomainUrlUtil::ContainsIgnoreCase(state.Pool, *key)) state.Pool.push_back(*key);
  }
}

void TQ_Domain::RebuildAllPools() {
  EnsureStates();
  for (auto& [service, state] : _states) RebuildPool(state, service);
}

// Gives the URL in the same normalized form as the pool entries, so it can be checked against
// FailedSet directly.
std::optional<std::string> TQ_Domain::SessionUrl(DomainService service) const {
  if (!_sessionSuccessDomain) return std::nullopt;
  std::optional<std::string> url = DomainUrlUtil::ComposeServiceUrl(_currentEnv, service, *_sessionSuccessDomain);
  return url ? DomainUrlUtil::NormalizeUrlKey(*url) : std::nullopt;
}

bool TQ_Domain::IsUsable(const ServiceDomainState& state, const std::optional<std::string>& url) const {
  return url && state.FailedSet.count(*url) == 0;
}

std::optional<std::string> TQ_Domain::GetUrl(DomainService service) {
  if (service == DomainService::None) return std::nullopt;
  EnsureStates();
  ServiceDomainState& state = _states[service];
  const std::string name(ToString(service));

  // A usable session URL is returned on each call without moving the cursor. It can be unusable
  // for this service even though another service has just confirmed the root.
  std::optional<std::string> session = SessionUrl(service);
  if (IsUsable(state, session)) {
    GLog::DebugFormat("[TQ_Domain] GetUrl({0}) session={1} persisted={2} => {3}", name, OrNull(_sessionSuccessDomain),
                      OrNull(_persistedSuccessDomain), *session);
    return session;
  }

  if (state.Pool.empty()) RebuildPool(state, service);
  if (state.Pool.empty()) {
    UseDefaultAsSessionSuccessIfNeeded();
    session = SessionUrl(service);
    if (IsUsable(state, session)) {
      GLog::DebugFormat("[TQ_Domain] GetUrl({0}) empty-pool session={1} => {2}", name, OrNull(_sessionSuccessDomain),
                        *session);
      return session;
    }
    GLog::WarningFormat("[TQ_Domain] GetUrl empty pool service:{0}", name);
    return std::nullopt;
  }

  const int n = static_cast<int>(state.Pool.size());
  if (state.Cursor < 0 || state.Cursor >= n) state.Cursor = 0;
  // The cursor survives between calls and moves before the test, so successive calls rotate. With
  // A, B, C, cursor 1 and B failed, B is skipped, C is returned and the cursor wraps to 0. At most
  // n steps are taken.
  for (int i = 0; i < n; ++i) {
    const int index = state.Cursor;
    state.Cursor = (state.Cursor + 1) % n;
    const std::string& url = state.Pool[static_cast<std::size_t>(index)];
    if (state.FailedSet.count(url) == 0) {
      GLog::DebugFormat("[TQ_Domain] GetUrl({0}) pool={1} failed={2} session={3} => {4}", name, n,
                        state.FailedSet.size(), OrNull(_sessionSuccessDomain), url);
      return url;
    }
  }

  GLog::WarningFormat("[TQ_Domain] GetUrl({0}) all failed, restart session={1} sdk={2}", name,
                      OrNull(_sessionSuccessDomain), _originalSdkDomains.size());
  // Once the whole pool has failed, this service forgets its failures and starts over, so callers
  // get a URL again instead of nothing. The cursor stays at 0, so the first entry is also where
  // the next walk begins.
  state.FailedSet.clear();
  RebuildPool(state, service);
  if (state.Pool.empty()) return std::nullopt;
  GLog::DebugFormat("[TQ_Domain] GetUrl({0}) after restart => {1}", name, state.Pool.front());
  return state.Pool.front();
}

// Failed URLs count too: a pool of three with two failures still gives 3. The session URL counts
// only when the pool is empty.
int TQ_Domain::GetCandidateCount(DomainService service) {
  if (service == DomainService::None) return 0;
  EnsureStates();
  ServiceDomainState& state = _states[service];
  if (state.Pool.empty()) RebuildPool(state, service);
  if (!state.Pool.empty()) return static_cast<int>(state.Pool.size());
  return IsUsable(state, SessionUrl(service)) ? 1 : 0;
}

void TQ_Domain::MarkFail(DomainService service, std::string_view url) {
  std::optional<std::string> key = DomainUrlUtil::NormalizeUrlKey(url);
  if (service == DomainService::None || !key) return;
  EnsureStates();
  _states[service].FailedSet.insert(*key);
  GLog::DebugFormat("[TQ_Domain] MarkFail({0}) url={1} session={2} persisted={3}", ToString(service), *key,
                    OrNull(_sessionSuccessDomain), OrNull(_persistedSuccessDomain));
  std::optional<std::string> session = SessionUrl(service);
  // A failure of the session URL drops the session root for all services, not just this one. The
  // rebuild resets the cursors; the persisted root is left alone.
  if (session && DomainUrlUtil::EqualsIgnoreCase(*session, *key)) {
    _sessionSuccessDomain.reset();
    RebuildAllPools();
  }
}

void TQ_Domain::MarkSuccess(DomainService service, std::string_view url) {
  std::optional<std::string> key = DomainUrlUtil::NormalizeUrlKey(url);
  if (service == DomainService::None || !key) return;
  EnsureStates();
  _states[service].FailedSet.erase(*key);
  // Other services only clear their own failure; a working CDN URL does not move the session root.
  if (service != DomainService::Login && service != DomainService::GameApi) return;
  std::optional<std::string> root = ExtractRootFromUrl(*key);
  if (!root) {
    GLog::Warning("[TQ_Domain] MarkSuccess cannot extract root url:" + std::string(url));
    return;
  }
  _sessionSuccessDomain = root;
  PersistSuccessBySdkRule(root);
  GLog::DebugFormat("[TQ_Domain] MarkSuccess({0}) session={1} persisted={2}", ToString(service), *root,
                    OrNull(_persistedSuccessDomain));
  // The roots must be refreshed before the pools, because RebuildPool refreshes them itself only
  // when they are empty.
  RefreshPollRoots();
  RebuildAllPools();
}

// Known roots are tried before guessing from the labels. With "a.b.com" listed, "cdn.a.b.com"
// gives "a.b.com"; with no match the last two labels are taken, giving "b.com".
std::optional<std::string> TQ_Domain::ExtractRootFromUrl(std::string_view url) const {
  std::optional<std::string> extracted = DomainUrlUtil::ExtractHost(url);
  if (!extracted) return std::nullopt;
  const std::string host = DomainUrlUtil::ToLower(*extracted);
  for (const std::vector<std::string>* list : {&_originalSdkDomains, &_defaultRoots}) {
    for (const std::string& root : *list) {
      if (EndsWithLabel(host, root)) return root;
    }
  }
  for (const std::optional<std::string>* root : {&_sessionSuccessDomain, &_persistedSuccessDomain}) {
    if (*root && EndsWithLabel(host, **root)) return *root;
  }
  const std::size_t last = host.rfind('.');
  if (last == std::string::npos) return host;
  const std::size_t before = host.rfind('.', last - 1);
  // A leading dot as the only dot makes last - 1 wrap around, so that case returns the host whole,
  // as does a host with a single dot.
  if (last == 0 || before == std::string::npos) return host;
  return host.substr(before + 1);
}

// Replaces the list only when at least one entry is valid. A missing, empty or wholly invalid list
// leaves the old roots and returns false, which makes the callers stop before rebuilding anything.
bool TQ_Domain::ReplaceRoots(const std::optional<std::vector<std::string>>& entries, const char* tag,
                             std::vector<std::string>& roots) {
  if (!entries) {
    GLog::Debug(std::string("[TQ_Domain] ") + tag + " skip null list, keep existing");
    return false;
  }
  std::vector<std::string> valid;
  std::vector<std::string> invalid;
  const int invalidCount = DomainUrlUtil::AppendNormalizedRoots(valid, *entries, &invalid);
  for (const std::string& entry : invalid) {
    GLog::Error(std::string("[TQ_Domain] ") + tag + " 非法一级域名（须为 xxx.xxx，禁止 http/https/路径）: " + entry);
  }
  if (valid.empty()) {
    GLog::WarningFormat("[TQ_Domain] {0} 无合法一级域名，保持原数据不变 invalidCount={1}", tag, invalidCount);
    return false;
  }
  if (invalidCount > 0) {
    GLog::WarningFormat("[TQ_Domain] {0} 已跳过 {1} 个非法项，合法 count={2}", tag, invalidCount, valid.size());
  }
  roots = std::move(valid);
  return true;
}

void TQ_Domain::SetDefaultDomains(const std::optional<std::vector<std::string>>& entries) {
  if (!ReplaceRoots(entries, "SetDefaultDomains", _defaultRoots)) return;
  UseDefaultAsSessionSuccessIfNeeded();
  ApplySdkListRuleB();
  RefreshPollRoots();
  RebuildAllPools();
}

void TQ_Domain::SaveSdkDomains(const std::optional<std::vector<std::string>>& roots) {
  if (!ReplaceRoots(roots, "SaveSdkDomains", _originalSdkDomains)) return;
  std::string joined;
  // Gives "a.com|b.com" for two roots, the form that Initialize() splits again.
  for (const std::string& root : _originalSdkDomains) joined += (joined.empty() ? "" : "|") + root;
  StoredSettings::SetString(kSdkDomainsKey, joined);
  StoredSettings::Save();
  ApplySdkListRuleB();
  RefreshPollRoots();
  RebuildAllPools();
}

}  // namespace vg::sdk
