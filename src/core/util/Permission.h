#pragma once
// Camera and microphone permissions.

#include <functional>
#include <string>

#include "engine/routine/Routine.h"

namespace vg::core {

enum class UserAuthorization : int { WebCam = 1, Microphone = 2 };

class Permission {
 public:
  static std::string Translate(UserAuthorization authorization);
  static bool HasUserAuthorizedPermission(UserAuthorization authorization);
  // Runs RequestUserAuthorization as a routine on the root object (nothing without one).
  static void RequestUserPermission(UserAuthorization authorization,
                                    std::function<void(bool)> callback);
  // Asks the platform, waits one frame, then reports whether the permission is held.
  static engine::Routine RequestUserAuthorization(UserAuthorization authorization,
                                                  std::function<void(bool)> callback);
};

}  // namespace vg::core
