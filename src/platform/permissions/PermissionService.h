#pragma once
// The platform's runtime permissions (camera, microphone), by their Android permission names.
// This build has no permission prompts: the default service answers "granted" for everything.
// Tests install a FakePermissionService.

#include <map>
#include <string>
#include <vector>

namespace vg::platform {

class IPermissionService {
 public:
  virtual ~IPermissionService() = default;
  virtual bool HasPermission(const std::string& permission) = 0;
  // Shows the platform's request; the answer is read later through HasPermission.
  virtual void RequestPermission(const std::string& permission) = 0;
};

class PermissionService {
 public:
  static IPermissionService& Current();
  // nullptr restores the default service.
  static void Install(IPermissionService* service);
};

class FakePermissionService final : public IPermissionService {
 public:
  bool HasPermission(const std::string& permission) override {
    auto it = granted.find(permission);
    return it != granted.end() && it->second;
  }
  void RequestPermission(const std::string& permission) override {
    requests.push_back(permission);
    if (grantOnRequest) granted[permission] = true;
  }

  std::map<std::string, bool> granted;
  std::vector<std::string> requests;
  bool grantOnRequest = false;
};

}  // namespace vg::platform
