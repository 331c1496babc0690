// Script-facing camera rig: virtual cameras (priority, targets, lens, live state), the brain on
// the real camera (manual update, the active virtual camera) and the lookup of the brain that
// renders a virtual camera.
//
//   local vcam = Scenode.Find("MapCamera"):GetComponent("LensrigVirtualCamera")
//   vcam.Priority = 30; vcam.OrthographicSize = 12
//   local brain = LensrigCore.FindPotentialTargetBrain(vcam)   -- nil when no brain renders it
//   brain:ManualUpdate(); print(brain.ActiveVirtualCamera == vcam)
//
// The free-look rig's axes and orbits (orbit indices LensrigFreeLook.Top, .Middle, .Bottom):
//   local rig = Scenode.Find("LensrigFreeLook"):GetComponent("LensrigFreeLook")
//   rig.XAxisValue = 90; rig.YAxisInput = 0.5; rig:SetOrbit(LensrigFreeLook.Top, 6, 2)
//   rig.XAxisRecentering = true; rig:RecenterNow()
#include <string>

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/LensrigFreeLook.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/log/Logger.h"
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

// One lens value as a property of a camera with a lens (T::m_Lens).
template <class T, class V, V LensSettings::*Member>
V LensValue(const T* self) {
  // The member access binds tighter than the pointer-to-member operator, so m_Lens is selected
  // first and Member then picks the value inside it. Any T used here needs an m_Lens with the
  // fields of LensSettings.
  return self->m_Lens.*Member;
}
template <class T, class V, V LensSettings::*Member>
void SetLensValue(T* self, V value) {
  // The write goes straight into the camera's own m_Lens. No camera method runs as part of it, and
  // the value is stored exactly as the script gave it.
  self->m_Lens.*Member = value;
}
// Adds the same lens properties to any camera class that holds an m_Lens, which keeps the script
// names of both cameras alike. For example, vcam.OrthographicSize = 12 ends in
// SetLensValue<LensrigVirtualCamera, float, &LensSettings::OrthographicSize>, which stores 12 in
// that camera's m_Lens. The builder is taken by reference, so the caller can go on adding members
// to it.
template <class T>
void BindLens(ClassBuilder<T>& cls) {
  // The type of cls depends on T, so the template keyword is required before Property; without it
  // the compiler would read the following angle bracket as a less-than sign.
  cls.template Property<&LensValue<T, float, &LensSettings::FieldOfView>,
                        &SetLensValue<T, float, &LensSettings::FieldOfView>>("FieldOfView")
      .template Property<&LensValue<T, bool, &LensSettings::Orthographic>,
                         &SetLensValue<T, bool, &LensSettings::Orthographic>>("Orthographic")
      .template Property<&LensValue<T, float, &LensSettings::OrthographicSize>,
                         &SetLensValue<T, float, &LensSettings::OrthographicSize>>("OrthographicSize")
      .template Property<&LensValue<T, float, &LensSettings::NearClipPlane>,
                         &SetLensValue<T, float, &LensSettings::NearClipPlane>>("NearClipPlane")
      .template Property<&LensValue<T, float, &LensSettings::FarClipPlane>,
                         &SetLensValue<T, float, &LensSettings::FarClipPlane>>("FarClipPlane")
      .template Property<&LensValue<T, float, &LensSettings::Dutch>, &SetLensValue<T, float, &LensSettings::Dutch>>(
          "Dutch");
}

// The free-look rig's axes: one member of one axis (or of its recentering) as a property.
using engine::AxisState;
using engine::LensrigFreeLook;
using engine::Recentering;
template <class R, R LensrigFreeLook::*Record, class V, V R::*Member>
V RigValue(const LensrigFreeLook* self) {
  // Both operators have the same precedence and group from the left: self->*Record yields the axis
  // or recentering record, and .*Member then reads one field of it.
  return self->*Record.*Member;
}
template <class R, R LensrigFreeLook::*Record, class V, V R::*Member>
void SetRigValue(LensrigFreeLook* self, V value) {
  self->*Record.*Member = value;
}
// Registers one axis under a name prefix: "XAxis" becomes XAxisValue, XAxisInput, XAxisMaxSpeed
// and XAxisRecentering. The first three reach the AxisState, the last the separate Recentering
// record. The two template arguments must belong to the same axis, since the types would also
// accept the X axis with the Y recentering.
template <AxisState LensrigFreeLook::*Axis, Recentering LensrigFreeLook::*Recenter>
void BindAxis(ClassBuilder<LensrigFreeLook>& cls, const std::string& name) {
  cls.template Property<&RigValue<AxisState, Axis, float, &AxisState::Value>,
               &SetRigValue<AxisState, Axis, float, &AxisState::Value>>(name + "Value")
      .template Property<&RigValue<AxisState, Axis, float, &AxisState::m_InputAxisValue>,
                &SetRigValue<AxisState, Axis, float, &AxisState::m_InputAxisValue>>(name + "Input")
      .template Property<&RigValue<AxisState, Axis, float, &AxisState::m_MaxSpeed>,
                &SetRigValue<AxisState, Axis, float, &AxisState::m_MaxSpeed>>(name + "MaxSpeed")
      .template Property<&RigValue<Recentering, Recenter, bool, &Recentering::m_enabled>,
                &SetRigValue<Recentering, Recenter, bool, &Recentering::m_enabled>>(name + "Recentering");
}

// The orbit at a script's index; null (logged) for an index that names none.
LensrigFreeLook::Orbit* OrbitAt(LensrigFreeLook* self, int index) {
  // The size is cast to int so that the comparison stays signed, and negative indices are rejected
  // before the cast further down. Indices start at 0, unlike Lua lists: with three orbits, 0 to 2
  // pass while -1 and 3 are logged and refused.
  if (index < 0 || index >= static_cast<int>(self->m_Orbits.size())) {
    engine::Debug::LogError("[Lensrig] LensrigFreeLook: there is no orbit " + std::to_string(index), self);
    return nullptr;
  }
  // Points into the rig's own m_Orbits, so writing through the result changes the rig. The callers
  // use it at once and do not keep it.
  return &self->m_Orbits[static_cast<std::size_t>(index)];
}
// A refused index yields 0, the same number an orbit of height 0 would give; only the log entry
// from OrbitAt tells the two apart.
float OrbitHeight(LensrigFreeLook* self, int index) {
  const LensrigFreeLook::Orbit* orbit = OrbitAt(self, index);
  return orbit != nullptr ? orbit->m_Height : 0.0f;
}
float OrbitRadius(LensrigFreeLook* self, int index) {
  const LensrigFreeLook::Orbit* orbit = OrbitAt(self, index);
  return orbit != nullptr ? orbit->m_Radius : 0.0f;
}
// Replaces height and radius together, so a script that changes one must pass the current value of
// the other as well. A refused index leaves every orbit as it was. The braces rely on Orbit taking
// its height first and its radius second.
void SetOrbit(LensrigFreeLook* self, int index, float height, float radius) {
  if (LensrigFreeLook::Orbit* orbit = OrbitAt(self, index)) *orbit = {height, radius};
}
void RecenterNow(LensrigFreeLook* self) { self->RecenterNow(); }
void CancelRecentering(LensrigFreeLook* self) { self->CancelRecentering(); }

LensrigVirtualCameraBase* Active(const LensrigBrain* self) { return self->ActiveVirtualCamera(); }
engine::Camera* Output(const LensrigBrain* self) { return self->OutputCamera(); }
bool ManualUpdate(LensrigBrain* self) { return self->ManualUpdate(); }
bool IsBlending(const LensrigBrain* self) { return self->IsBlending(); }

// Asks the current core anew on each call and keeps no brain between calls. The parameter is the
// base class, so free-look rigs are accepted as well as plain virtual cameras.
LensrigBrain* FindBrain(LensrigVirtualCameraBase* vcam) {
  return engine::LensrigCore::Current().FindPotentialTargetBrain(vcam);
}
}  // namespace

void BindEngineCameraRigTypes() {
  // Holds what both camera classes share. The lens is not bound here, because BindLens needs the
  // m_Lens of the concrete class.
  BindClass<LensrigVirtualCameraBase, engine::Behaviour>("LensrigVirtualCameraBase")
      .Property<&LensrigVirtualCameraBase::Priority, &LensrigVirtualCameraBase::SetPriority>("Priority")
      .Property<&Follow, &SetFollow>("Follow")
      .Property<&LookAt, &SetLookAt>("LookAt")
      .Method<&IsLive>("IsLive");
  // The builder is kept in a variable because BindLens takes a non-const reference, which a
  // temporary cannot bind to.
  auto vcam = BindClass<LensrigVirtualCamera, LensrigVirtualCameraBase>("LensrigVirtualCamera");
  BindLens(vcam);
  auto freeLook = BindClass<LensrigFreeLook, LensrigVirtualCameraBase>("LensrigFreeLook");
  BindLens(freeLook);
  // Each axis is passed with its own recentering record, and the string is the prefix that scripts
  // see.
  BindAxis<&LensrigFreeLook::m_XAxis, &LensrigFreeLook::m_XAxisRecentering>(freeLook, "XAxis");
  BindAxis<&LensrigFreeLook::m_YAxis, &LensrigFreeLook::m_YAxisRecentering>(freeLook, "YAxis");
  // Top, Middle and Bottom are the index values that scripts hand back to OrbitHeight, OrbitRadius
  // and SetOrbit, where OrbitAt checks them.
  freeLook.Method<&OrbitHeight>("OrbitHeight")
      .Method<&OrbitRadius>("OrbitRadius")
      .Method<&SetOrbit>("SetOrbit")
      .Method<&RecenterNow>("RecenterNow")
      .Method<&CancelRecentering>("CancelRecentering")
      .Constant("Top", LensrigFreeLook::Top)
      .Constant("Middle", LensrigFreeLook::Middle)
      .Constant("Bottom", LensrigFreeLook::Bottom);
  // The properties here have a getter and no setter. IsBlending is read without a call, as
  // brain.IsBlending, whereas IsLive on a camera is a method and needs vcam:IsLive().
  BindClass<LensrigBrain, engine::Behaviour>("LensrigBrain")
      .Property<&Active>("ActiveVirtualCamera")
      .Property<&Output>("OutputCamera")
      .Property<&IsBlending>("IsBlending")
      .Method<&ManualUpdate>("ManualUpdate");
  BindClass<engine::LensrigCore>("LensrigCore").Static<&FindBrain>("FindPotentialTargetBrain");
}

}  // namespace vg::scripting
