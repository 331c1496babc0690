#pragma once
// The island tests' fixture: island and world-map types registered (the pick markers), a 1920 x 1080 screen and one
// main camera (60 degrees of vertical view) that the tests place.

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "support/EngineTest.h"
#include "worldmap/WorldMapServices.h"

namespace vg::island::test {

class IslandFixture : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterIslandServices();
    worldmap::RegisterWorldMapServices();  // the pick markers and their script class
    engine::Screen::SetResolution(1920, 1080);
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
  }

  // The camera `height` units above a ground point, looking straight down.
  void LookDownAt(engine::Vector3 ground, float height = 30.0f) {
    cameraNode->SetPositionAndRotation({ground.x, height, ground.z}, engine::Quaternion::Euler(90, 0, 0));
  }

  engine::Ref<engine::Scenode> cameraNode;
  engine::Camera* camera = nullptr;
};

}  // namespace vg::island::test
