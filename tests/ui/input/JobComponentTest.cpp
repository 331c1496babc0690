/*
 * Checks which callbacks a scrolling view reports for a swipe and for a tap, and in which order.
 * SetUp binds the click and end-drag callbacks to `calls`, Swipe and Tap feed touches over the
 * view, and the tests compare `calls` with exact lists.
 */
#include "ui/input/JobComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/input/InputTestSupport.h"

namespace vg::test {
namespace {

using engine::Input;
using Trace = std::vector<std::string>;

// A 400 x 400 vertical view over content 400 x 2000.
class JobComponentTest : public InputModuleTest {
 protected:
  // Anchors and pivot sit at the top, so the content hangs from the view's upper edge and 2000 -
  // 400 = 1600 units are left to scroll.
  void SetUp() override {
    InputModuleTest::SetUp();
    engine::Image* view = MakeImage(canvas->node(), "View", {0, 0}, {400, 400});
    job = view->node()->AddComponent<ui::JobComponent>();
    job->horizontal = false;
    content = MakeRect(view->node(), "Content", {0, 0}, {400, 2000});
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    job->SetContent(content);
    job->SetOnClick([this] { calls.push_back("click"); });
    job->SetOnEndDrag([this] { calls.push_back("end drag"); });
    Step();
  }
  // Two moves give the drag a frame to begin and another to continue. With dy = 40 the finger goes
  // 540, 580, 620 and is lifted inside the view, which reaches 200 from its centre at 540.
  void Swipe(float dy) {
    Input::BeginTouch(0, {960, 540});
    Step();
    Input::MoveTouch(0, {960, 540 + dy});
    Step();
    Input::MoveTouch(0, {960, 540 + 2 * dy});
    Step();
    Input::EndTouch(0);
    Step();
  }
  ui::JobComponent* job = nullptr;
  engine::RectTransform* content = nullptr;
  Trace calls;
};

TEST_F(JobComponentTest, ADragReleasedOverTheViewReportsTheClickThenTheEndOfTheDrag) {
  const float before = content->anchoredPosition().y;
  Swipe(40);
  EXPECT_NE(content->anchoredPosition().y, before);  // it scrolled
  EXPECT_EQ(calls, (Trace{"click", "end drag"}));
  // Cleared so that the tap is judged alone: it must report no end of a drag.
  calls.clear();
  Tap({960, 540});
  EXPECT_EQ(calls, (Trace{"click"}));
}

// Enabling the component again does not bring the dropped callback back.
TEST_F(JobComponentTest, DisablingDropsTheEndDragCallbackButKeepsTheClick) {
  job->SetEnabled(false);
  job->SetEnabled(true);
  Swipe(40);
  EXPECT_EQ(calls, (Trace{"click"}));
  int changes = 0;
  job->onValueChanged.Add([&](engine::Vector2) { ++changes; });
  // Removes the click callback along with the value listener added above. The ten extra frames
  // also catch calls that would come after the release.
  job->RemoveAllListeners();
  calls.clear();
  Swipe(40);
  Frames(10);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace vg::test
