#include "engine/camerarig/CameraRigTypes.h"

#include <nlohmann/json.hpp>

#include "engine/camerarig/CameraRigMotionTypes.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigExtension.h"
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
  lens.FieldOfView = data.value("FieldOfView", lens.FieldOfView);
  lens.Orthographic = data.value("Orthographic", lens.Orthographic);
  lens.OrthographicSize = data.value("OrthographicSize", lens.OrthographicSize);
  lens.NearClipPlane = data.value("NearClipPlane", lens.NearClipPlane);
  lens.FarClipPlane = data.value("FarClipPlane", lens.FarClipPlane);
  lens.Dutch = data.value("Dutch", lens.Dutch);
}

void from_json(const nlohmann::json& data, LensrigBlendDefinition& blend) {
  blend.m_Style = static_cast<LensrigBlendDefinition::Style>(data.value("m_Style", static_cast<int>(blend.m_Style)));
  blend.m_Time = data.value("m_Time", blend.m_Time);
}

void RegisterCameraRigTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<LensrigVirtualCameraBase, Behaviour>("LensrigVirtualCameraBase")
      .CopyWith([](LensrigVirtualCameraBase& to, const LensrigVirtualCameraBase& from, const ObjectRemap& remap) {
        to.SetPriority(from.Priority());
        to.m_Transitions = from.m_Transitions;
        // Targets inside the copied tree lead to their copies; others stay.
        to.SetFollow(dynamic_cast<Scenode*>(detail::MapReference(remap, from.Follow())));
        to.SetLookAt(dynamic_cast<Scenode*>(detail::MapReference(remap, from.LookAt())));
      });
  types.Register<LensrigVirtualCamera, LensrigVirtualCameraBase>("LensrigVirtualCamera")
      .Field("m_Lens", &LensrigVirtualCamera::m_Lens);
  types.Register<LensrigExtension, Behaviour>("LensrigExtension");
  types.Register<LensrigImpulseListener, LensrigExtension>("LensrigImpulseListener")
      .Field("m_ApplyAfter", &LensrigImpulseListener::m_ApplyAfter)
      .Field("m_ChannelMask", &LensrigImpulseListener::m_ChannelMask)
      .Field("m_Gain", &LensrigImpulseListener::m_Gain)
      .Field("m_UseDistanceFalloff", &LensrigImpulseListener::m_UseDistanceFalloff);
  types.Register<LensrigPipeline, Component>("LensrigPipeline");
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
  types.Register<LensrigShot, PlayableAsset>("LensrigShot");
  types.Register<LensrigTrack, TrackAsset>("LensrigTrack");
  RegisterCameraRigMotionTypes();
}

}  // namespace vg::engine
