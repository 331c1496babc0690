#pragma once
// A strategy rig on the node "LensrigFreeLook" rendered by a brain on the main camera: heading 0,
// elevation 45, 50 units from its look point at the origin, the mouse resting mid-screen (no edge
// scrolling), and helpers that read the ground under a screen point independently of the rig.

#include <string>

#include "engine/app/Screen.h"
#include "engine/camerarig/RigTest.h"
#include "engine/input/Input.h"
#include "engine/math/Plane.h"
#include "worldrender/cameras/LensrigRTSFreeLook.h"
#include "worldrender/cameras/LensrigRTSTransposer.h"

namespace vg::test {

class RTSRigTest : public RigTest {
 protected:
  static constexpr float kHeading = 0.0f;
  static constexpr float kElevation = 45.0f;
  static constexpr float kZoom = 50.0f;

  void SetUp() override {
    RigTest::SetUp();
    cameraNode->SetTag("MainCamera");
    engine::Input::SetMousePosition(Centre());
    rigNode = engine::Scenode::Create("LensrigFreeLook");
    BeforeEnabling(*rigNode);
    rig = rigNode->AddComponent<worldrender::LensrigRTSFreeLook>();
    transposer = rig->GetLensrigComponent<worldrender::LensrigRTSTransposer>();
    ASSERT_NE(transposer, nullptr);
    transposer->m_RollXAxis.Value = kHeading;
    transposer->m_RollYAxis.Value = kElevation;
    transposer->m_ZoomAxis.Value = kZoom;
    Frames(2);
  }

  // Components that must be on the rig's node before the rig is enabled.
  virtual void BeforeEnabling(engine::Scenode& node) {}

  static engine::Vector2 Centre() {
    return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  }

  // The ground (y = 0) under a screen point, as the output camera sees it now.
  engine::Vector3 GroundUnder(engine::Vector2 screen) const {
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(screen.x, screen.y, 0.0f));
    float enter = 0.0f;
    engine::Plane(engine::Vector3::up, engine::Vector3::zero).Raycast(ray, enter);
    return ray.GetPoint(enter);
  }

  engine::Vector3 LookPoint() const { return rig->LookPoint(); }

  engine::Ref<engine::Scenode> rigNode;
  worldrender::LensrigRTSFreeLook* rig = nullptr;
  worldrender::LensrigRTSTransposer* transposer = nullptr;
};

}  // namespace vg::test
