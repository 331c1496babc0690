#include "core/util/Permission.h"

#include "core/startup/GameManager.h"
#include "platform/permissions/PermissionService.h"

namespace vg::core {

std::string Permission::Translate(UserAuthorization authorization) {
  switch (authorization) {
    case UserAuthorization::WebCam: return "android.permission.CAMERA";
    case UserAuthorization::Microphone: return "android.permission.RECORD_AUDIO";
  }
  return {};
}

bool Permission::HasUserAuthorizedPermission(UserAuthorization authorization) {
  return platform::PermissionService::Current().HasPermission(Translate(authorization));
}

void Permission::RequestUserPermission(UserAuthorization authorization,
                                       std::function<void(bool)> callback) {
  if (GameManager* root = GameManager::Instance()) {
    root->StartRoutine(RequestUserAuthorization(authorization, std::move(callback)));
  }
}

engine::Routine Permission::RequestUserAuthorization(UserAuthorization authorization,
                                                     std::function<void(bool)> callback) {
  platform::PermissionService::Current().RequestPermission(Translate(authorization));
  co_await engine::NextFrame{};
  if (callback) callback(HasUserAuthorizedPermission(authorization));
}

}  // namespace vg::core
