/*
 * Keeps the current permission service in an atomic pointer that starts at a granting default, so
 * Current works before any Install.
 */
#include "platform/permissions/PermissionService.h"

#include <atomic>

namespace vg::platform {

namespace {
class GrantingPermissionService final : public IPermissionService {
 public:
  bool HasPermission(const std::string&) override { return true; }
  void RequestPermission(const std::string&) override {}
};

GrantingPermissionService s_Default;
std::atomic<IPermissionService*> s_Current{&s_Default};
}  // namespace

IPermissionService& PermissionService::Current() { return *s_Current.load(); }

void PermissionService::Install(IPermissionService* service) {
  // Null selects the default, so Current can dereference without a check.
  s_Current.store(service ? service : &s_Default);
}

}  // namespace vg::platform
