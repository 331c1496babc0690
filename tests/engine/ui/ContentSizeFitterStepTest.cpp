// A subclass of the content-size fitter hears after each axis's layout step, with that axis's
// size already set, in the layout pass's order (horizontal, then vertical), also for an axis
// left unconstrained.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

class SteppedFitter final : public engine::ContentSizeFitter {
 public:
  std::vector<std::string> steps;

 protected:
  void OnAxisFitted(int axis) override {
    const engine::Vector2 size = rectTransform()->sizeDelta();
    steps.push_back(std::to_string(axis) + ":" + std::to_string(static_cast<int>(size.x)) + "x" +
                    std::to_string(static_cast<int>(size.y)));
  }
};

class ContentSizeFitterStepTest : public UiTest {};

TEST_F(ContentSizeFitterStepTest, TheStepAfterEachAxisSeesThatAxisFitted) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::RectTransform* rect = MakeRect(canvas->node(), "Fitted", {0, 0}, {10, 10});
  auto* element = rect->node()->AddComponent<engine::LayoutElement>();
  element->SetPreferredWidth(120);
  element->SetPreferredHeight(40);
  auto* fitter = rect->node()->AddComponent<SteppedFitter>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  Step();
  EXPECT_EQ(fitter->steps, (std::vector<std::string>{"0:120x10", "1:120x10"}));
  fitter->steps.clear();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  Step();
  EXPECT_EQ(fitter->steps, (std::vector<std::string>{"0:120x10", "1:120x40"}));
}

}  // namespace
}  // namespace vg::test
