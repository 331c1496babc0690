#include "worldrender/cameras/LensrigRTSTypes.h"

#include "engine/camerarig/CameraRigTypes.h"
#include "engine/camerarig/LensrigComponentBase.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSPickable.h"
#include "worldrender/cameras/LensrigRTSPickableProvider.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::worldrender {

void RegisterLensrigRTSTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<LensrigRTSFreeLook, engine::LensrigVirtualCameraBase>("LensrigRTSFreeLook")
      .Field("m_Lens", &LensrigRTSFreeLook::m_Lens)
      .Field("m_XAxis", &LensrigRTSFreeLook::m_XAxis)
      .Field("m_YAxis", &LensrigRTSFreeLook::m_YAxis)
      .Field("m_ZAxis", &LensrigRTSFreeLook::m_ZAxis)
      .Field("m_XAxisRecentering", &LensrigRTSFreeLook::m_XAxisRecentering)
      .Field("m_YAxisRecentering", &LensrigRTSFreeLook::m_YAxisRecentering)
      .Field("m_ZAxisRecentering", &LensrigRTSFreeLook::m_ZAxisRecentering)
      .Field("m_RecenteringBlock", &LensrigRTSFreeLook::m_RecenteringBlock)
      .Field("m_AutoSlideBack", &LensrigRTSFreeLook::m_AutoSlideBack)
      .Field("m_SlideBackDuration", &LensrigRTSFreeLook::m_SlideBackDuration)
      .Field("m_OuterBoundaryOffset", &LensrigRTSFreeLook::m_OuterBoundaryOffset)
      .Field("m_InnerBoundaryOffset", &LensrigRTSFreeLook::m_InnerBoundaryOffset);
  types.Register<LensrigRTSTransposer, engine::LensrigComponentBase>("LensrigRTSTransposer")
      .Field("m_ZoomAxis", &LensrigRTSTransposer::m_ZoomAxis)
      .Field("m_RollXAxis", &LensrigRTSTransposer::m_RollXAxis)
      .Field("m_RollYAxis", &LensrigRTSTransposer::m_RollYAxis)
      .Field("m_ZoomAxisRecentering", &LensrigRTSTransposer::m_ZoomAxisRecentering)
      .Field("m_RollXAxisRecentering", &LensrigRTSTransposer::m_RollXAxisRecentering)
      .Field("m_RollYAxisRecentering", &LensrigRTSTransposer::m_RollYAxisRecentering)
      .Field("m_RecenteringValues", &LensrigRTSTransposer::m_RecenteringValues);
  types.Register<LensrigRTSForceMovableProvider, engine::Behaviour>("LensrigRTSForceMovableProvider")
      .Field("m_DragThreshold", &LensrigRTSForceMovableProvider::m_DragThreshold);
  types.Register<LensrigRTSPickableProvider, engine::Behaviour>("LensrigRTSPickableProvider")
      .Field("m_HoldTime", &LensrigRTSPickableProvider::m_HoldTime)
      .Field("m_DragThreshold", &LensrigRTSPickableProvider::m_DragThreshold);
  types.Register<LensrigRTSPickable, engine::Component>("LensrigRTSPickable");
}

}  // namespace vg::worldrender
