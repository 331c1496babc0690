// Constant-size markers over a real strategy rig rendered by a brain on the main camera,
// frame-stepped: the zoom mode against the home-base camera's zoom, the distance mode against a
// camera of its own or the main camera, the rescale threshold and the registry.

#include "worldrender/sprites/FollowObjKeepScale.h"

#include <gtest/gtest.h>

#include "engine/camerarig/LensrigCore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/CameraController2.h"
#include "worldrender/cameras/LensrigRTSForceMovableProvider.h"
#include "worldrender/cameras/RTSRigTest.h"
#include "worldrender/sprites/FollowObjKeepScaleMgr.h"

namespace vg::worldrender {
namespace {

using engine::Scenode;
using engine::Vector3;

class FollowObjKeepScaleTest : public test::RTSRigTest {
 protected:
  void SetUp() override {
    RTSRigTest::SetUp();
    rigNode->AddComponent<LensrigRTSForceMovableProvider>();
    home = rigNode->AddComponent<CameraController2>();
    transposer->m_ZoomAxis.m_MinValue = 0.5f;
    transposer->m_ZoomAxis.m_MaxValue = 1000.0f;
    Step();
    ASSERT_EQ(CameraController2::Instance(), home);
  }

  FollowObjKeepScale* MakeMarker(KeepScaleMode mode, Vector3 at = Vector3::zero) {
    markers.push_back(Scenode::Create("Marker"));
    markers.back()->SetPosition(at);
    auto* marker = markers.back()->AddComponent<FollowObjKeepScale>();
    marker->m_KeepScaleMode = mode;
    return marker;
  }

  void ZoomTo(float zoom) {
    transposer->m_ZoomAxis.Value = zoom;
    Step();
  }

  static float ScaleOf(const FollowObjKeepScale* marker) { return marker->node()->localScale().x; }

  CameraController2* home = nullptr;
  std::vector<engine::Ref<Scenode>> markers;
};

TEST_F(FollowObjKeepScaleTest, ZoomModeScalesByTheZoomWithinItsLimits) {
  FollowObjKeepScale* marker = MakeMarker(KeepScaleMode::ByCameraZoom);
  ASSERT_EQ(marker->defaultZoom, 20.0f);
  struct Case {
    float zoom;
    float scale;
  };
  for (const Case c : {Case{40, 2}, Case{1, 0.1f}, Case{400, 10}, Case{20, 1}}) {
    SCOPED_TRACE(c.zoom);
    ZoomTo(c.zoom);
    EXPECT_FLOAT_EQ(ScaleOf(marker), c.scale);
    EXPECT_EQ(marker->node()->localScale(), Vector3(c.scale, c.scale, c.scale));  // uniform
    EXPECT_EQ(marker->lastZoom(), c.zoom);
  }
  // Changes of 0.01 or less leave the scale; the reference stays at the last rescale, so small
  // steps that add up past it rescale.
  ZoomTo(40);
  ZoomTo(40.005f);
  EXPECT_EQ(ScaleOf(marker), 2.0f);
  ZoomTo(40.01f);
  EXPECT_EQ(ScaleOf(marker), 2.0f);
  ZoomTo(40.4f);
  EXPECT_FLOAT_EQ(ScaleOf(marker), 2.02f);

  // Without the home-base camera the zoom mode does nothing.
  home->SetEnabled(false);
  ZoomTo(100);
  EXPECT_FLOAT_EQ(ScaleOf(marker), 2.02f);
}

TEST_F(FollowObjKeepScaleTest, DistanceModeScalesByTheDistanceToItsCamera) {
  engine::Ref<Scenode> own = Scenode::Create("Side Camera");
  own->SetPosition({100, 0, 0});
  auto* sideCamera = own->AddComponent<engine::Camera>();
  FollowObjKeepScale* marker = MakeMarker(KeepScaleMode::ByCameraDistance, {100, 30, 40});
  marker->m_Camera = engine::Ref<engine::Camera>(sideCamera);
  Step();
  EXPECT_FLOAT_EQ(ScaleOf(marker), 4.0f);  // 50 x 80 x 0.001
  EXPECT_FLOAT_EQ(marker->lastSqrDistance(), 2500.0f);
  // A squared distance 0.01 or less away from the last one leaves the scale.
  marker->node()->SetPosition({100, 30, 40.0001f});
  Step();
  EXPECT_FLOAT_EQ(ScaleOf(marker), 4.0f);
  EXPECT_FLOAT_EQ(marker->lastSqrDistance(), 2500.0f);
  marker->fixedScreenSize = 40;
  marker->node()->SetPosition({100, 60, 80});
  Step();
  EXPECT_FLOAT_EQ(ScaleOf(marker), 4.0f);  // 100 x 40 x 0.001

  // Without a camera of its own the main camera is taken and kept.
  FollowObjKeepScale* onMain = MakeMarker(KeepScaleMode::ByCameraDistance, {3, 4, 5});
  Step();
  EXPECT_EQ(onMain->m_Camera.Get(), camera);
  EXPECT_NEAR(ScaleOf(onMain), Vector3::Distance({3, 4, 5}, cameraNode->position()) * 0.08f, 1e-4f);
}

TEST_F(FollowObjKeepScaleTest, TheRegistryKeepsEachEnabledMarkerOnce) {
  ASSERT_FALSE(FollowObjKeepScaleMgr::IsInitialized());
  FollowObjKeepScale* a = MakeMarker(KeepScaleMode::ByCameraZoom);
  FollowObjKeepScale* b = MakeMarker(KeepScaleMode::ByCameraZoom);
  EXPECT_TRUE(FollowObjKeepScaleMgr::IsInitialized());
  FollowObjKeepScaleMgr::Register(a);
  FollowObjKeepScaleMgr::Register(nullptr);
  EXPECT_EQ(FollowObjKeepScaleMgr::Count(), 2);
  const std::size_t subscribers = engine::LensrigCore::Current().CameraUpdatedEvent().Count();
  FollowObjKeepScaleMgr::TryInitialize();  // once
  EXPECT_EQ(engine::LensrigCore::Current().CameraUpdatedEvent().Count(), subscribers);

  // A disabled marker is left alone; a destroyed one leaves the registry.
  b->SetEnabled(false);
  EXPECT_FALSE(FollowObjKeepScaleMgr::IsRegistered(b));
  ZoomTo(60);
  EXPECT_FLOAT_EQ(ScaleOf(a), 3.0f);
  EXPECT_EQ(ScaleOf(b), 1.0f);
  engine::Object::DestroyImmediate(a->node());
  EXPECT_EQ(FollowObjKeepScaleMgr::Count(), 0);

  // An update that carries no brain records nothing.
  FollowObjKeepScale* c = MakeMarker(KeepScaleMode::ByCameraZoom);
  Step();
  EXPECT_EQ(FollowObjKeepScaleMgr::LastCameraPosition(), cameraNode->position());
  transposer->m_ZoomAxis.Value = 80;
  FollowObjKeepScaleMgr::OnCameraUpdated(nullptr);
  EXPECT_FLOAT_EQ(ScaleOf(c), 3.0f);

  // Quitting empties the registry and unsubscribes it.
  FollowObjKeepScaleMgr::Cleanup();
  EXPECT_EQ(FollowObjKeepScaleMgr::Count(), 0);
  EXPECT_EQ(engine::LensrigCore::Current().CameraUpdatedEvent().Count(), subscribers - 1);
}

}  // namespace
}  // namespace vg::worldrender
