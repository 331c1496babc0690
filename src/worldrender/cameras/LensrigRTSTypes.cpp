/*
 * Describes the strategy camera's components to the engine's type registry, giving each a name, a
 * base class and the members that can be reached by name. The rig itself needs more than its
 * member list: its move input lives in a separate provider object, so a copy callback carries
 * those settings, the follow target and the bounds over to the new rig. The other types get by
 * with plain registration. A type or member that is not registered here stays unknown to the
 * registry under that name.
 */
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
  // Each string is independent of the C++ identifier beside it: renaming a member leaves the
  // registered name as it was, while changing the string changes the name that data must use. The
  // move input provider's settings are not in this list, which is why the copy callback below
  // handles them.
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
      .Field("m_InnerBoundaryOffset", &LensrigRTSFreeLook::m_InnerBoundaryOffset)
      .Field("m_BoundsPoints", &LensrigRTSFreeLook::m_BoundsPoints)
      .CopyWith([](LensrigRTSFreeLook& to, const LensrigRTSFreeLook& from, const engine::ObjectRemap& remap) {
        // The base copy took the resolved target, which is the original's dummy without an
        // explicit one; the copy keeps only an explicit target (mapped into the copied tree).
        to.SetFollow(dynamic_cast<engine::Scenode*>(engine::detail::MapReference(remap, from.ExplicitTarget())));
        // The flag is no registered field either, so it is carried over by hand, once the target
        // is in place.
        to.SetIsWeakFollow(from.IsWeakFollow());
        // The move input's settings and bounds travel with the rig.
        LensrigRTSMoveInputProvider& input = to.InputProvider();
        // Values are assigned one by one into the copy's own provider instead of replacing that
        // object. A setting added to the provider needs its own line here, or a copied rig keeps
        // whatever value its provider started with.
        const LensrigRTSMoveInputProvider& original = from.InputProvider();
        input.m_Position = original.m_Position;
        input.m_Normal = original.m_Normal;
        input.m_UseLerp = original.m_UseLerp;
        input.m_LerpPercentage = original.m_LerpPercentage;
        input.m_DragCheckValue = original.m_DragCheckValue;
        input.m_CameraMinFollowValue = original.m_CameraMinFollowValue;
        input.m_ScrollOffset = original.m_ScrollOffset;
        input.m_InitScrollMultiplier = original.m_InitScrollMultiplier;
        input.m_ScrollMultiplier = original.m_ScrollMultiplier;
        // Has to follow the assignments of m_Position and m_Normal, so that it works from the
        // copied values and not from the ones the copy had before.
        input.UpdatePlane();
        input.SetBoundsPoints(original.boundsPoints());
        // Taken from the original's provider and not from its m_BoundsPoints, so the copy's two
        // lists agree even when the original's provider was given other points later.
        to.m_BoundsPoints = original.boundsPoints();  // what the copy's first enabling gives again
      });
  // The private state, namely the input provider, m_Recentering and m_oldZoomSpeed, is left out;
  // the axes, their recentering settings and the recentering targets are registered.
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
  // Has no fields listed, so the registry learns just its name and base class.
  types.Register<LensrigRTSPickable, engine::Component>("LensrigRTSPickable");
}

}  // namespace vg::worldrender
