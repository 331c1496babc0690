// Script-facing camera rig: virtual cameras (priority, targets, lens, live state), the brain on
// the real camera (manual update, the active virtual camera) and the lookup of the brain that
// renders a virtual camera.
//
//   local vcam = Scenode.Find("MapCamera"):GetComponent("LensrigVirtualCamera")
//   vcam.Priority = 30; vcam.OrthographicSize = 12
//   local brain = LensrigCore.FindPotentialTargetBrain(vcam)   -- nil when no brain renders it
//   brain:ManualUpdate(); print(brain.ActiveVirtualCamera == vcam)
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/render/Camera.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::LensrigBrain;
using engine::LensrigVirtualCamera;
using engine::LensrigVirtualCameraBase;
using engine::LensSettings;
using engine::Scenode;

Scenode* Follow(const LensrigVirtualCameraBase* self) { return self->Follow(); }
void SetFollow(LensrigVirtualCameraBase* self, Scenode* target) { self->SetFollow(target); }
Scenode* LookAt(const LensrigVirtualCameraBase* self) { return self->LookAt(); }
void SetLookAt(LensrigVirtualCameraBase* self, Scenode* target) { self->SetLookAt(target); }
bool IsLive(const LensrigVirtualCameraBase* self) { return self->IsLive(); }

// One lens value as a property of the camera.
template <class V, V LensSettings::*Member>
V LensValue(const LensrigVirtualCamera* self) {
  return self->m_Lens.*Member;
}
template <class V, V LensSettings::*Member>
void SetLensValue(LensrigVirtualCamera* self, V value) {
  self->m_Lens.*Member = value;
}

LensrigVirtualCameraBase* Active(const LensrigBrain* self) { return self->ActiveVirtualCamera(); }
engine::Camera* Output(const LensrigBrain* self) { return self->OutputCamera(); }
bool ManualUpdate(LensrigBrain* self) { return self->ManualUpdate(); }
bool IsBlending(const LensrigBrain* self) { return self->IsBlending(); }

LensrigBrain* FindBrain(LensrigVirtualCameraBase* vcam) {
  return engine::LensrigCore::Current().FindPotentialTargetBrain(vcam);
}
}  // namespace

void BindEngineCameraRigTypes() {
  BindClass<LensrigVirtualCameraBase, engine::Behaviour>("LensrigVirtualCameraBase")
      .Property<&LensrigVirtualCameraBase::Priority, &LensrigVirtualCameraBase::SetPriority>("Priority")
      .Property<&Follow, &SetFollow>("Follow")
      .Property<&LookAt, &SetLookAt>("LookAt")
      .Method<&IsLive>("IsLive");
  BindClass<LensrigVirtualCamera, LensrigVirtualCameraBase>("LensrigVirtualCamera")
      .Property<&LensValue<float, &LensSettings::FieldOfView>, &SetLensValue<float, &LensSettings::FieldOfView>>(
          "FieldOfView")
      .Property<&LensValue<bool, &LensSettings::Orthographic>, &SetLensValue<bool, &LensSettings::Orthographic>>(
          "Orthographic")
      .Property<&LensValue<float, &LensSettings::OrthographicSize>,
                &SetLensValue<float, &LensSettings::OrthographicSize>>("OrthographicSize")
      .Property<&LensValue<float, &LensSettings::NearClipPlane>, &SetLensValue<float, &LensSettings::NearClipPlane>>(
          "NearClipPlane")
      .Property<&LensValue<float, &LensSettings::FarClipPlane>, &SetLensValue<float, &LensSettings::FarClipPlane>>(
          "FarClipPlane")
      .Property<&LensValue<float, &LensSettings::Dutch>, &SetLensValue<float, &LensSettings::Dutch>>("Dutch");
  BindClass<LensrigBrain, engine::Behaviour>("LensrigBrain")
      .Property<&Active>("ActiveVirtualCamera")
      .Property<&Output>("OutputCamera")
      .Property<&IsBlending>("IsBlending")
      .Method<&ManualUpdate>("ManualUpdate");
  BindClass<engine::LensrigCore>("LensrigCore").Static<&FindBrain>("FindPotentialTargetBrain");
}

}  // namespace vg::scripting
