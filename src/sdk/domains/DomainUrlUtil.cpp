/*
 * Turns an environment, a service and a root domain into a host or URL, and checks and normalises
 * the root domains that go into it. Building runs in layers: prefix and service name form the
 * subdomain, the root makes it a host, and scheme and path make it a URL. An empty optional from a
 * lower layer passes up unchanged, so callers test only the final result. All functions are
 * stateless.
 */
#include "sdk/domains/DomainUrlUtil.h"

#include <algorithm>

namespace vg::sdk {

std::string_view ToString(DomainService service) {
  switch (service) {
    case DomainService::None: return "None";
    case DomainService::GameApi: return "GameApi";
    case DomainService::ClientCdn: return "ClientCdn";
    case DomainService::ImageCdn: return "ImageCdn";
    case DomainService::Login: return "Login";
  }
  // Reached only by a value cast from a number outside the enum; leaving out a default label lets
  // compilers warn when a new enumerator has no case.
  return "Unknown";
}

std::string_view ToString(DomainEnv env) {
  switch (env) {
    case DomainEnv::None: return "None";
    case DomainEnv::Test: return "Test";
    case DomainEnv::PreRelease: return "PreRelease";
    case DomainEnv::Release: return "Release";
  }
  return "Unknown";
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Folds ASCII letters only and ignores the locale, so results do not vary between devices; other
// bytes pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && DomainUrlUtil::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}
bool IsHostnameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
std::string_view TrimDots(std::string_view text) {
  while (!text.empty() && text.front() == '.') text.remove_prefix(1);
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}
}  // namespace

std::string DomainUrlUtil::Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string DomainUrlUtil::ToLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

bool DomainUrlUtil::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool DomainUrlUtil::ContainsIgnoreCase(const std::vector<std::string>& list, std::string_view value) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return EqualsIgnoreCase(item, value); });
}

// Release and None share the empty prefix. PreRelease has a prefix for Login alone: Login becomes
// "pre-login" while GameApi stays "gameapi", the same host name as in Release. An empty string
// therefore means "no prefix", and only nullopt means an unknown environment.
std::optional<std::string> DomainUrlUtil::GetEnvPrefix(DomainEnv env, DomainService service) {
  switch (env) {
    case DomainEnv::Release:
    case DomainEnv::None: return std::string(KRDomainNames::EnvPrefixRelease);
    case DomainEnv::Test: return std::string(KRDomainNames::EnvPrefixTest);
    case DomainEnv::PreRelease:
      return std::string(service == DomainService::Login ? KRDomainNames::EnvPrefixPreRelease : "");
  }
  return std::nullopt;
}

// None has no host name, and its nullopt is what makes BuildSubdomain, BuildHost and
// BuildServiceUrl fail for that service.
std::optional<std::string> DomainUrlUtil::ServiceName(DomainService service) {
  switch (service) {
    case DomainService::GameApi: return std::string(KRDomainNames::ServiceGameApi);
    case DomainService::ClientCdn: return std::string(KRDomainNames::ServiceClientCdn);
    case DomainService::ImageCdn: return std::string(KRDomainNames::ServiceImageCdn);
    case DomainService::Login: return std::string(KRDomainNames::ServiceLogin);
    case DomainService::None: break;
  }
  return std::nullopt;
}

std::string DomainUrlUtil::DefaultPath(DomainService service) {
  return service == DomainService::GameApi ? KRDomainNames::GameApiDefaultPath : "";
}

std::optional<std::string> DomainUrlUtil::BuildSubdomain(DomainEnv env, DomainService service) {
  std::optional<std::string> prefix = GetEnvPrefix(env, service);
  std::optional<std::string> name = ServiceName(service);
  if (!prefix || !name) return std::nullopt;
  return *prefix + *name;
}

// The root is joined exactly as given, without validation or lower-casing, so pass one that came
// from NormalizeRootDomain.
std::optional<std::string> DomainUrlUtil::BuildHost(DomainEnv env, DomainService service, std::string_view root) {
  std::optional<std::string> subdomain = BuildSubdomain(env, service);
  if (!subdomain || subdomain->empty() || root.empty()) return std::nullopt;
  return *subdomain + "." + std::string(root);
}

std::optional<std::string> DomainUrlUtil::BuildServiceUrl(DomainEnv env, DomainService service, std::string_view root,
                                                          std::optional<std::string_view> path) {
  std::optional<std::string> host = BuildHost(env, service, root);
  if (!host) return std::nullopt;
  // A missing path and an empty path differ: nullopt takes the service's default ("/version" for
  // GameApi), while an empty string adds no path at all.
  std::string p = path ? std::string(*path) : DefaultPath(service);
  std::string url = std::string(Scheme) + "://" + *host;
  // Adds the leading slash when the caller left it out, so "v1" and "/v1" give the same URL.
  if (!p.empty()) url += (p.front() == '/' ? p : "/" + p);
  return url;
}

std::optional<std::string> DomainUrlUtil::ComposeServiceUrl(DomainEnv env, DomainService service, std::string_view root) {
  if (service == DomainService::Login) return BuildHost(env, service, root);
  return BuildServiceUrl(env, service, root);
}

// Surrounding blanks are tolerated, as everything below works on the trimmed copy. "example.com"
// and "example.com." pass; "example", ".example.com" and "com." fail for want of a dot between two
// labels, and "a..b" fails at the last check for its empty label.
bool DomainUrlUtil::IsValidRootDomainInput(std::string_view entry) {
  const std::string trimmed = Trim(entry);
  if (trimmed.empty()) return false;
  if (trimmed.find("://") != std::string::npos) return false;
  if (StartsWithIgnoreCase(trimmed, "http:") || StartsWithIgnoreCase(trimmed, "https:")) return false;
  if (trimmed.find_first_of("/\\?# ") != std::string::npos) return false;
  const std::size_t dot = trimmed.find('.');
  // Looks at the first dot only, so a trailing dot is still allowed when an inner one comes before
  // it.
  if (dot == std::string::npos || dot == 0 || dot == trimmed.size() - 1) return false;
  // Hostname characters only, and no empty label (trailing dots are dropped by normalising).
  if (!std::all_of(trimmed.begin(), trimmed.end(), IsHostnameChar)) return false;
  std::string_view name = trimmed;
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  // What remains after the trailing dots still needs its inner dot ("a..." is not a root).
  const std::size_t inner = name.find('.');
  if (inner == std::string_view::npos || inner == 0 || inner == name.size() - 1) return false;
  return name.find("..") == std::string_view::npos;
}

// Gives one spelling per root, so that " Example.COM. " and "example.com" both become
// "example.com".
std::optional<std::string> DomainUrlUtil::NormalizeRootDomain(std::string_view entry) {
  if (!IsValidRootDomainInput(entry)) return std::nullopt;
  const std::string trimmed = Trim(entry);
  std::string root = ToLower(TrimDots(trimmed));
  if (root.empty()) return std::nullopt;
  return root;
}

// For the entries " ", "A.com", "a.com" and "http:x" and an empty target, the blank is skipped
// uncounted, "a.com" is added once, and the result is 1 for "http:x". Entries already in the
// target stay and keep their place.
int DomainUrlUtil::AppendNormalizedRoots(std::vector<std::string>& target, const std::vector<std::string>& entries,
                                         std::vector<std::string>* invalid) {
  int invalidCount = 0;
  for (const std::string& entry : entries) {
    if (Trim(entry).empty()) continue;
    std::optional<std::string> root = NormalizeRootDomain(entry);
    if (!root) {
      ++invalidCount;
      // Reports the entry as the caller wrote it, not its trimmed form.
      if (invalid) invalid->push_back(entry);
      continue;
    }
    if (!ContainsIgnoreCase(target, *root)) target.push_back(*root);
  }
  return invalidCount;
}

// Trims only; letter case is kept, so keys that differ in case stay different unless the caller
// compares them without case.
std::optional<std::string> DomainUrlUtil::NormalizeUrlKey(std::string_view url) {
  std::string key = Trim(url);
  if (key.empty()) return std::nullopt;
  return key;
}

std::optional<std::string> DomainUrlUtil::ExtractHost(std::string_view url) {
  std::string text = Trim(url);
  std::string_view rest = text;
  if (StartsWithIgnoreCase(rest, "https://")) {
    rest.remove_prefix(8);
  } else if (StartsWithIgnoreCase(rest, "http://")) {
    rest.remove_prefix(7);
  }
  // When the character is not found, find returns npos and substr keeps the whole text. The scheme
  // must be gone by now, because its own colon and slashes would end the host too early.
  rest = rest.substr(0, rest.find('/'));
  rest = rest.substr(0, rest.find(':'));
  std::string host = Trim(rest);
  std::string_view trimmed = host;
  while (!trimmed.empty() && (trimmed.front() == '.' || IsSpace(trimmed.front()))) trimmed.remove_prefix(1);
  while (!trimmed.empty() && (trimmed.back() == '.' || IsSpace(trimmed.back()))) trimmed.remove_suffix(1);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace vg::sdk
