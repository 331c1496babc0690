#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;

// A 200 x 200 vertical view over content 200 x 1000, its top at the view's top.
class ScrollRectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::Image* view = MakeImage(canvas->node(), "View", {0, 0}, {200, 200});
    scroll = view->node()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    content = MakeRect(view->node(), "Content", {0, 0}, {200, 1000});
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    Step();
  }
  // Drags a finger by `dy` pixels per frame over `frames` frames, then lifts it.
  void Fling(float dy, int frames) {
    Vector2 at(960, 540);
    Input::BeginTouch(0, at);
    Step();
    for (int i = 0; i < frames; ++i) {
      at.y += dy;
      Input::MoveTouch(0, at);
      Step();
    }
    atRelease = y();
    Input::EndTouch(0);
    Step();
  }
  float y() const { return content->anchoredPosition().y; }

  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  float atRelease = 0;
};

TEST_F(ScrollRectTest, InertiaKeepsTheContentMovingAndDecays) {
  std::vector<Vector2> reported;
  scroll->onValueChanged.Add([&](Vector2 v) { reported.push_back(v); });
  Fling(20, 6);
  // Begin-drag takes the first move as its start: five moves of 20 px reach the content.
  EXPECT_NEAR(atRelease, 100, 1e-3);
  EXPECT_GT(y(), atRelease);  // the release frame already coasts
  EXPECT_GT(scroll->velocity().y, 100);
  float last = y();
  float lastVelocity = scroll->velocity().y;
  const float decay = std::pow(0.135f, static_cast<float>(kFrame));
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_GT(y(), last);                                              // still moving
    EXPECT_NEAR(scroll->velocity().y, lastVelocity * decay, 1e-2);     // slowing down
    last = y();
    lastVelocity = scroll->velocity().y;
  }
  for (int i = 0; i < 300; ++i) Step();
  EXPECT_EQ(scroll->velocity().y, 0.0f);  // stopped below 1 px/s
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(reported.back().y, 1 - y() / 800, 1e-4);  // 0 at the bottom end, 1 at the top
}

TEST_F(ScrollRectTest, ElasticViewStretchesLessThanThePullAndSpringsBack) {
  Fling(-30, 6);  // pulls the content down past its top by 150 px
  const float pulled = -150;
  const float stretched = -engine::ScrollRect::RubberDelta(-pulled, 200);  // about -58.4
  EXPECT_NEAR(stretched, -58.41f, 0.01f);
  EXPECT_LT(y(), 0.0f);
  EXPECT_GT(y(), stretched - 1);  // (the spring has already pulled one frame back)
  for (int i = 0; i < 30; ++i) Step();  // one second: elasticity 0.1 s
  EXPECT_NEAR(y(), 0.0f, 0.05f);
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(scroll->velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, ClampedViewStopsAtTheEdges) {
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  Fling(-30, 6);
  EXPECT_EQ(y(), 0.0f);
  scroll->SetVerticalNormalizedPosition(0);  // the bottom end
  EXPECT_NEAR(y(), 800, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
  scroll->SetNormalizedPosition({0, 0.25f});
  EXPECT_NEAR(y(), 600, 1e-3);
}

TEST_F(ScrollRectTest, WheelScrollsByItsSensitivity) {
  scroll->scrollSensitivity = 10;
  Input::SetMousePosition({960, 540});
  Input::AddMouseScroll({0, -3});  // towards the user: content moves up
  Step();
  EXPECT_NEAR(y(), 30, 1e-3);
}

}  // namespace
}  // namespace vg::test
