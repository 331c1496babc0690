#pragma once
// Service hosts: the services, their host names per environment, and the rules for root domains
// and URLs.
//
// A root domain is a name such as "example.com": hostname characters only (ASCII letters,
// digits, "-" and "."), at least one inner dot, no empty label, no scheme, path, port or user.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/BuiltinConfig.h"

namespace vg::sdk {

using core::DomainEnv;

enum class DomainService : int { None = 0, GameApi = 1, ClientCdn = 2, ImageCdn = 3, Login = 4 };

std::string_view ToString(DomainService service);
std::string_view ToString(DomainEnv env);

struct KRDomainNames {
  static constexpr const char* EnvPrefixTest = "test-";
  static constexpr const char* EnvPrefixPreRelease = "pre-";
  static constexpr const char* EnvPrefixRelease = "";
  static constexpr const char* ServiceGameApi = "gameapi";
  static constexpr const char* ServiceClientCdn = "client-cdn";
  static constexpr const char* ServiceImageCdn = "image-cdn";
  static constexpr const char* ServiceLogin = "login";
  static constexpr const char* GameApiDefaultPath = "/version";
};

class DomainUrlUtil {
 public:
  static constexpr const char* Scheme = "https";

  static std::optional<std::string> GetEnvPrefix(DomainEnv env, DomainService service);
  static std::optional<std::string> ServiceName(DomainService service);
  static std::string DefaultPath(DomainService service);
  static std::optional<std::string> BuildSubdomain(DomainEnv env, DomainService service);
  static std::optional<std::string> BuildHost(DomainEnv env, DomainService service, std::string_view root);
  static std::optional<std::string> BuildServiceUrl(DomainEnv env, DomainService service, std::string_view root,
                                                    std::optional<std::string_view> path = std::nullopt);
  // What the publisher strategy hands out for a root: the login host alone, else the service URL.
  static std::optional<std::string> ComposeServiceUrl(DomainEnv env, DomainService service, std::string_view root);

  static bool IsValidRootDomainInput(std::string_view entry);
  static std::optional<std::string> NormalizeRootDomain(std::string_view entry);
  // Appends the normalised valid entries not yet in `target` (case-insensitive), in order;
  // returns the number of non-blank invalid entries.
  static int AppendNormalizedRoots(std::vector<std::string>& target, const std::vector<std::string>& entries,
                                   std::vector<std::string>* invalid = nullptr);

  static std::optional<std::string> NormalizeUrlKey(std::string_view url);
  static std::optional<std::string> ExtractHost(std::string_view url);

  static std::string Trim(std::string_view text);
  static std::string ToLower(std::string_view text);
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  static bool ContainsIgnoreCase(const std::vector<std::string>& list, std::string_view value);
};

}  // namespace vg::sdk
