/*
 * Makes the camera rig's classes known to the TypeRegistry and supplies the JSON conversions for
 * the plain structs they use as settings. Each from_json overlays the given keys on an existing
 * object, so defaults set in C++ survive partial scene data. The conversions live in the namespace
 * of their types because nlohmann::json finds them by argument-dependent lookup. Registration runs
 * from base to derived class and ends with the motion types, so one call to RegisterCameraRigTypes
 * covers both sets.
 */
#include "engine/camerarig/CameraRigTypes.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/camerarig/CameraRigMotionTypes.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigExtension.h"
#include "engine/camerarig/LensrigFreeLook.h"
#include "engine/camerarig/LensrigFramingTransposer.h"
#include "engine/camerarig/LensrigHardLookAt.h"
#include "engine/camerarig/LensrigImpulseListener.h"
#include "engine/camerarig/LensrigShot.h"
#include "engine/camerarig/LensrigTransposer.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {

// Scene data of a lens: {"FieldOfView": 40, "Orthographic": true, ...}; absent keys keep theirs.
void from_json(const nlohmann::json& data, LensSettings& lens) {
  // The current member serves as the default for its own key. Only an absent key falls back on it:
  // a key that is present with null or another unfit type makes value() throw. With
  // {"FieldOfView": 40} the other five members keep what they held.
  lens.FieldOfView = data.value("FieldOfView", lens.FieldOfView);
  lens.Orthographic = data.value("Orthographic", lens.Orthographic);
  lens.OrthographicSize = data.value("OrthographicSize", lens.OrthographicSize);
  lens.NearClipPlane = data.value("NearClipPlane", lens.NearClipPlane);
  lens.FarClipPlane = data.value("FarClipPlane", lens.FarClipPlane);
  lens.Dutch = data.value("Dutch", lens.Dutch);
}

void from_json(const nlohmann::json& data, LensrigBlendDefinition& blend) {
  // The style is read as a plain integer, with the current style converted to int as the default,
  // and then cast back to the enum.
  blend.m_Style = static_cast<LensrigBlendDefinition::Style>(data.value("m_Style", static_cast<int>(blend.m_Style)));
  blend.m_Time = data.value("m_Time", blend.m_Time);
}

// Scene data of an input axis: {"Value": 0.5, "m_MaxSpeed": 2, "m_Wrap": false, ...}; absent keys
// keep theirs. The speed mode is 0 (max speed) or 1 (input value times gain).
void from_json(const nlohmann::json& data, AxisState& axis) {
  // Only settings and the starting value are read; the current input, the speed and the provider
  // stay as they are. Numbers are stored as given: swapping an inverted range or pulling Value
  // into it is the work of AxisState::Validate, which is not called here.
  axis.Value = data.value("Value", axis.Value);
  const int mode = data.value("m_SpeedMode", static_cast<int>(axis.m_SpeedMode));
  // Checked before the cast, so m_SpeedMode never receives another number from the data. A mode of
  // 2 throws here, when Value has already been assigned but the members below have not.
  if (mode != 0 && mode != 1) throw std::runtime_error("an axis speed mode is 0 or 1, not " + std::to_string(mode));
  axis.m_SpeedMode = static_cast<AxisState::SpeedMode>(mode);
  axis.m_MaxSpeed = data.value("m_MaxSpeed", axis.m_MaxSpeed);
  axis.m_AccelTime = data.value("m_AccelTime", axis.m_AccelTime);
  axis.m_DecelTime = data.value("m_DecelTime", axis.m_DecelTime);
  axis.m_InputAxisName = data.value("m_InputAxisName", axis.m_InputAxisName);
  axis.m_InvertInput = data.value("m_InvertInput", axis.m_InvertInput);
  axis.m_MinValue = data.value("m_MinValue", axis.m_MinValue);
  axis.m_MaxValue = data.value("m_MaxValue", axis.m_MaxValue);
  axis.m_Wrap = data.value("m_Wrap", axis.m_Wrap);
  axis.ValueRangeLocked = data.value("ValueRangeLocked", axis.ValueRangeLocked);
}

void from_json(const nlohmann::json& data, Recentering& recentering) {
  // Only the three settings are loaded. The idle time, the approach velocity and a pending
  // RecenterNow are private running state and carry on unchanged.
  recentering.m_enabled = data.value("m_enabled", recentering.m_enabled);
  recentering.m_WaitTime = data.value("m_WaitTime", recentering.m_WaitTime);
  recentering.m_RecenteringTime = data.value("m_RecenteringTime", recentering.m_RecenteringTime);
}

// Height and radius are independent, so data may override one and leave the other at its present
// value.
void from_json(const nlohmann::json& data, LensrigFreeLook::Orbit& orbit) {
  orbit.m_Height = data.value("m_Height", orbit.m_Height);
  orbit.m_Radius = data.value("m_Radius", orbit.m_Radius);
}

void RegisterCameraRigTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  // Priority, transitions and the two targets have no Field entries; the function given to
  // CopyWith carries them over. A member added to this base needs a line there or a Field, or
  // copies will miss it.
  types.Register<LensrigVirtualCameraBase, Behaviour>("LensrigVirtualCameraBase")
      .CopyWith([](LensrigVirtualCameraBase& to, const LensrigVirtualCameraBase& from, const ObjectRemap& remap) {
        to.SetPriority(from.Priority());
        to.m_Transitions = from.m_Transitions;
        // Targets inside the copied tree lead to their copies; others stay.
        to.SetFollow(dynamic_cast<Scenode*>(detail::MapReference(remap, from.Follow())));
        // MapReference yields a more general pointer, hence the dynamic_cast; a result that is not
        // a Scenode becomes null and clears the target.
        to.SetLookAt(dynamic_cast<Scenode*>(detail::MapReference(remap, from.LookAt())));
      });
  types.Register<LensrigVirtualCamera, LensrigVirtualCameraBase>("LensrigVirtualCamera")
      .Field("m_Lens", &LensrigVirtualCamera::m_Lens);
  // Both axes are listed together with their recentering settings, which are separate members and
  // would otherwise be missing from the scene data.
  types.Register<LensrigFreeLook, LensrigVirtualCameraBase>("LensrigFreeLook")
      .Field("m_Lens", &LensrigFreeLook::m_Lens)
      .Field("m_XAxis", &LensrigFreeLook::m_XAxis)
      .Field("m_XAxisRecentering", &LensrigFreeLook::m_XAxisRecentering)
      .Field("m_YAxis", &LensrigFreeLook::m_YAxis)
      .Field("m_YAxisRecentering", &LensrigFreeLook::m_YAxisRecentering)
      .Field("m_Orbits", &LensrigFreeLook::m_Orbits);
  // Registered without fields of its own, so that the listener below can name it as its base.
  types.Register<LensrigExtension, Behaviour>("LensrigExtension");
  types.Register<LensrigImpulseListener, LensrigExtension>("LensrigImpulseListener")
      .Field("m_ApplyAfter", &LensrigImpulseListener::m_ApplyAfter)
      .Field("m_ChannelMask", &LensrigImpulseListener::m_ChannelMask)
      .Field("m_Gain", &LensrigImpulseListener::m_Gain)
      .Field("m_UseDistanceFalloff", &LensrigImpulseListener::m_UseDistanceFalloff);
  types.Register<LensrigPipeline, Component>("LensrigPipeline");
  // Common base of the three camera components that follow, and therefore registered ahead of
  // them.
  types.Register<LensrigComponentBase, Behaviour>("LensrigComponentBase");
  types.Register<LensrigTransposer, LensrigComponentBase>("LensrigTransposer")
      .Field("m_BindingMode", &LensrigTransposer::m_BindingMode)
      .Field("m_FollowOffset", &LensrigTransposer::m_FollowOffset)
      .Field("m_XDamping", &LensrigTransposer::m_XDamping)
      .Field("m_YDamping", &LensrigTransposer::m_YDamping)
      .Field("m_ZDamping", &LensrigTransposer::m_ZDamping);
  types.Register<LensrigFramingTransposer, LensrigComponentBase>("LensrigFramingTransposer")
      .Field("m_CameraDistance", &LensrigFramingTransposer::m_CameraDistance)
      .Field("m_XDamping", &LensrigFramingTransposer::m_XDamping)
      .Field("m_YDamping", &LensrigFramingTransposer::m_YDamping)
      .Field("m_ZDamping", &LensrigFramingTransposer::m_ZDamping);
  types.Register<LensrigHardLookAt, LensrigComponentBase>("LensrigHardLookAt");
  types.Register<LensrigBrain, Behaviour>("LensrigBrain")
      .Field("m_UpdateMethod", &LensrigBrain::m_UpdateMethod)
      .Field("m_DefaultBlend", &LensrigBrain::m_DefaultBlend)
      .Field("m_WorldUp", &LensrigBrain::m_WorldUp);
  // The shot and the track derive from the playable and track asset classes, not from Behaviour,
  // and list no fields here.
  types.Register<LensrigShot, PlayableAsset>("LensrigShot");
  types.Register<LensrigTrack, TrackAsset>("LensrigTrack");
  // Comes last but does not depend on the entries above: the motion types build on Behaviour and
  // on a path base they register themselves.
  RegisterCameraRigMotionTypes();
}

}  // namespace vg::engine
