// Script-facing orthographic views: the glide of an overview's camera and the camera methods
// that find an overview's controllers from the camera that shows it.
//
//   local glide = Camera.GetMain():FindMoveController()      -- nil without one
//   glide.Speed = 4
//   glide:MoveTo({x = 40, y = 10, z = 0})
//   if not glide.Moving then print("stopped") end
//   local controller = glide.CameraController                -- the VirtualCameraController
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"
#include "worldrender/cameras/CameraExtensions.h"
#include "worldrender/cameras/VirtualCameraController.h"
#include "worldrender/cameras/VirtualCameraMoveController.h"

namespace vg::scripting {

namespace {

using worldrender::CameraExtensions;
using worldrender::KR::VirtualCameraController;
using worldrender::KR::VirtualCameraMoveController;

float Speed(const VirtualCameraMoveController* self) { return self->Speed(); }
void SetSpeed(VirtualCameraMoveController* self, float speed) { self->SetSpeed(speed); }
bool Moving(const VirtualCameraMoveController* self) { return self->Moving(); }
VirtualCameraController* Controller(VirtualCameraMoveController* self) { return self->CameraController(); }
void MoveTo(VirtualCameraMoveController* self, engine::Vector3 position) { self->MoveTo(position); }

VirtualCameraController* FindController(engine::Camera* camera) { return CameraExtensions::FindController(*camera); }
VirtualCameraMoveController* FindMoveController(engine::Camera* camera) {
  return CameraExtensions::FindMoveController(*camera);
}

}  // namespace

void BindWorldOrthoCameraTypes() {
  BindClass<VirtualCameraController, engine::Behaviour>("VirtualCameraController");
  BindClass<VirtualCameraMoveController, engine::Behaviour>("VirtualCameraMoveController")
      .Property<&Speed, &SetSpeed>("Speed")
      .Property<&Controller>("CameraController")
      .Property<&Moving>("Moving")
      .Method<&MoveTo>("MoveTo");
  ExtendClass<engine::Camera>()
      .Method<&FindController>("FindController")
      .Method<&FindMoveController>("FindMoveController");
}

}  // namespace vg::scripting
