#pragma once
// Small builders for UI tests: canvases, rect nodes and graphics under them.

#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace vg::test {

class UiTest : public EngineTest {
 protected:
  // A root overlay canvas covering the default 1920 x 1080 screen, with a graphic raycaster.
  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, engine::Scenode* parent = nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    node->AddComponent<engine::RectTransform>();
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    node->AddComponent<engine::GraphicRaycaster>();
    engine::Canvas::ForceUpdateCanvases();
    return canvas;
  }

  // A perspective camera (60° field of view) tagged as the main camera, at `position` looking
  // along the rotation's forward.
  engine::Camera* MakeCamera(const std::string& name, engine::Vector3 position,
                             const engine::Quaternion& rotation = engine::Quaternion::identity) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->SetTag("MainCamera");
    node->SetPosition(position);
    node->SetRotation(rotation);
    auto* camera = node->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    return camera;
  }

  // A root canvas rendered through `camera` at `planeDistance`, with a graphic raycaster.
  engine::Canvas* MakeCameraCanvas(const std::string& name, engine::Camera* camera, float planeDistance) {
    engine::Canvas* canvas = MakeCanvas(name);
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(planeDistance);
    engine::Canvas::ForceUpdateCanvases();
    return canvas;
  }

  // A rect node under `parent`, anchored at a point, centred at `position` with `size`.
  engine::RectTransform* MakeRect(engine::Scenode* parent, const std::string& name, engine::Vector2 position,
                                  engine::Vector2 size) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
  }

  // A stretched rect that fills its parent.
  engine::RectTransform* MakeStretched(engine::Scenode* parent, const std::string& name) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    return rect;
  }

  engine::Image* MakeImage(engine::Scenode* parent, const std::string& name, engine::Vector2 position,
                           engine::Vector2 size) {
    return MakeRect(parent, name, position, size)->node()->AddComponent<engine::Image>();
  }
};

}  // namespace vg::test
