/*
 * Describes the path, dolly cart and impulse source classes to the TypeRegistry, giving each its
 * name, its base class and the members reachable by name. The base path class is registered before
 * the smooth path that names it as its base.
 */
#include "engine/camerarig/CameraRigMotionTypes.h"

#include "engine/camerarig/LensrigDollyCart.h"
#include "engine/camerarig/LensrigImpulseSource.h"
#include "engine/camerarig/LensrigSmoothPath.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {

void RegisterCameraRigMotionTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  // The quoted names are what scene data refers to. They are separate from the C++ identifiers, so
  // a renamed member should keep its string or existing data no longer matches it.
  types.Register<LensrigPathBase, Behaviour>("LensrigPathBase").Field("m_Resolution", &LensrigPathBase::m_Resolution);
  types.Register<LensrigSmoothPath, LensrigPathBase>("LensrigSmoothPath")
      .Field("m_Looped", &LensrigSmoothPath::m_Looped)
      .Field("m_Waypoints", &LensrigSmoothPath::m_Waypoints);
  types.Register<LensrigDollyCart, Behaviour>("LensrigDollyCart")
      .Field("m_Path", &LensrigDollyCart::m_Path)
      .Field("m_UpdateMethod", &LensrigDollyCart::m_UpdateMethod)
      .Field("m_PositionUnits", &LensrigDollyCart::m_PositionUnits)
      .Field("m_Speed", &LensrigDollyCart::m_Speed)
      .Field("m_Position", &LensrigDollyCart::m_Position);
  types.Register<LensrigImpulseSource, Behaviour>("LensrigImpulseSource")
      .Field("m_ImpulseDefinition", &LensrigImpulseSource::m_ImpulseDefinition)
      .Field("m_DefaultVelocity", &LensrigImpulseSource::m_DefaultVelocity);
}

}  // namespace vg::engine
