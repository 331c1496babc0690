// HUD followers over the fake clock: smoothing towards the followed point, the projection
// through the scene camera and the canvas camera, scaling by distance, the tracker's
// subscription, the sorter's sibling order and the animation notice.
#include "ui/layout/UIFollow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/UiServices.h"
#include "ui/layout/UIFollowSorter.h"
#include "ui/layout/UIFollowTracker.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector2;
using engine::Vector3;
using ui::UIFollow;
using ui::UIFollowSorter;
using ui::UIFollowTracker;

constexpr float kTan30 = 0.57735027f;

class UIFollowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterUiServices();
  }
  // A follower on a new rect node under `parent`, starting at anchored (0, 0).
  UIFollow* MakeFollow(Scenode* parent, const char* name) {
    engine::RectTransform* rect = MakeRect(parent, name, {0, 0}, {10, 10});
    return rect->node()->AddComponent<UIFollow>();
  }
  static Vector2 At(const UIFollow* follow) { return follow->rectTransform()->anchoredPosition(); }
};

// No camera: the screen point is the world point and the overlay canvas's rectangle centres on
// the screen, so world (1060, 540) is local (100, 0). Each frame covers half of what is left,
// and once within 0.01 the element stops and the point is not worked out again.
TEST_F(UIFollowTest, IntervalHalfCoversHalfTheRemainingDistanceEachFrameAndStopsWithinAHundredth) {
  engine::Canvas* canvas = MakeCanvas("Hud");
  UIFollow* follow = MakeFollow(canvas->node(), "Marker");
  follow->SetInterval(0.5f);
  follow->SetPositionWithFloat(1060, 540, 0);
  EXPECT_EQ(follow->Mode(), UIFollow::UIFollowMode::Position);

  std::vector<float> remaining;
  std::vector<bool> changed;
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    remaining.push_back(100.0f - At(follow).x);
    changed.push_back(follow->HasChanged());
  }
  EXPECT_NEAR(remaining[0], 50.0f, 1e-3);
  int moving = 1;
  for (std::size_t i = 1; i < remaining.size(); ++i) {
    if (remaining[i] == remaining[i - 1]) continue;
    EXPECT_NEAR(remaining[i], remaining[i - 1] * 0.5f, 1e-4) << "frame " << i;
    ++moving;
  }
  EXPECT_EQ(moving, 14) << "100 / 2^14 is the first remainder within 0.01";
  EXPECT_LE(remaining.back(), 0.01f);
  EXPECT_GT(remaining[12], 0.01f);
  EXPECT_EQ(At(follow).y, 0.0f);
  std::vector<bool> once(20, false);
  once[0] = true;
  EXPECT_EQ(changed, once) << "worked out once: nothing moved afterwards";
  EXPECT_EQ(follow->rectTransform()->anchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(follow->rectTransform()->anchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_NEAR(follow->Distance(), 0.0f, 0) << "without a camera, the point's world z";

  // A new point starts the smoothing again; Interval 1 snaps, and ForceZero pins to (0, 0).
  follow->SetInterval(1.0f);
  follow->SetPosition({960, 600, 5});
  Step();
  EXPECT_NEAR(At(follow).x, 0.0f, 1e-3);
  EXPECT_NEAR(At(follow).y, 60.0f, 1e-3);
  EXPECT_EQ(follow->Distance(), 5.0f);
  follow->ForceZero = true;
  follow->SetOffset({1, 1});
  Step();
  EXPECT_EQ(At(follow), Vector2(0, 0));

  // Values that are not numbers are refused and logged; the element stays where it was.
  const float nan = std::nanf("");
  follow->ForceZero = false;
  Step();
  follow->SetInterval(nan);
  follow->SetScale(INFINITY);
  follow->SetOffset({nan, 0});
  follow->SetPositionWithFloat(nan, 0, 0);
  EXPECT_EQ(follow->Interval(), 1.0f);
  EXPECT_EQ(follow->Scale(), 1.0f);
  EXPECT_EQ(follow->Offset(), Vector2(1, 1));
  EXPECT_EQ(follow->Position(), Vector3(960, 600, 5));
  EXPECT_EQ(logs->Count("must be a finite number"), 4);
  EXPECT_EQ(follow->node()->AddComponent<UIFollow>(), nullptr) << "one follower a node";
}

// Without a rect-transform parent, or without a canvas at or above it, a follower is neither
// tracked nor placed, and the tracker does not hear the canvases for it.
TEST_F(UIFollowTest, AFollowerWithoutARectParentOrACanvasIsNeverPlaced) {
  engine::Canvas* canvas = MakeCanvas("Hud");
  Ref<Scenode> plainParent = Scenode::Create("Plain", canvas->node());
  Ref<Scenode> looseRect = Scenode::Create("Loose");
  looseRect->AddComponent<engine::RectTransform>();
  for (Scenode* parent : {plainParent.Get(), looseRect.Get()}) {
    UIFollow* follow = MakeFollow(parent, "Marker");
    follow->rectTransform()->SetAnchoredPosition({7, 7});
    follow->SetPositionWithFloat(1060, 540, 0);
    Frames(3);
    EXPECT_EQ(At(follow), Vector2(7, 7)) << parent->GetName();
    EXPECT_FALSE(follow->HasChanged()) << parent->GetName();
    EXPECT_EQ(UIFollowTracker::TrackedCount(), 0u) << parent->GetName();
    EXPECT_FALSE(UIFollowTracker::IsSubscribed()) << parent->GetName();
  }
  // Moved under the canvas it is tracked and placed.
  UIFollow* moved = looseRect->GetChild(0)->GetComponent<UIFollow>();
  moved->node()->SetParent(canvas->node(), false);
  Step();
  EXPECT_EQ(UIFollowTracker::TrackedCount(), 1u);
  EXPECT_NEAR(At(moved).x, 100.0f, 1e-3);
}

// The tracker hears the canvases' will-render notice exactly while a follower is tracked; a
// sorter alone does not subscribe it.
TEST_F(UIFollowTest, TheTrackerSubscribesOnlyWhileAFollowerIsTracked) {
  engine::Canvas* canvas = MakeCanvas("Hud");
  const std::size_t before = engine::Canvas::willRenderCanvases().Count();
  canvas->node()->AddComponent<UIFollowSorter>();
  EXPECT_EQ(UIFollowTracker::SorterCount(), 1u);
  EXPECT_FALSE(UIFollowTracker::IsSubscribed());
  UIFollow* first = MakeFollow(canvas->node(), "A");
  UIFollow* second = MakeFollow(canvas->node(), "B");
  EXPECT_TRUE(UIFollowTracker::IsSubscribed());
  EXPECT_EQ(engine::Canvas::willRenderCanvases().Count(), before + 1) << "one subscription for any number";
  first->SetEnabled(false);
  EXPECT_TRUE(UIFollowTracker::IsSubscribed());
  Ref<Scenode> secondNode(second->node());
  engine::Object::DestroyImmediate(secondNode.Get());
  EXPECT_FALSE(UIFollowTracker::IsSubscribed());
  EXPECT_EQ(engine::Canvas::willRenderCanvases().Count(), before);
  first->SetEnabled(true);
  EXPECT_TRUE(UIFollowTracker::IsSubscribed());
  first->node()->SetActive(false);
  EXPECT_FALSE(UIFollowTracker::IsSubscribed());
  EXPECT_EQ(UIFollowTracker::TrackedCount(), 0u);
}

// A scene target seen by a perspective camera at (0, 0, -10) (60°): 20 in front, the scale
// factor is Scale / (20 x 0.5 / tan 30°), times the target's scale; the offset (1, 0) turns with
// the camera and grows with the target, and the point lands in the parent rectangle of an overlay
// canvas and of a canvas the same camera renders 20 in front (one unit a pixel in both).
TEST_F(UIFollowTest, ScaleByDistanceAndTheProjectionThroughAPerspectiveCamera) {
  engine::Camera* camera = MakeCamera("Main", {0, 0, -10});
  Ref<Scenode> target = Scenode::Create("Tower");
  target->SetPosition({1, 0.5f, 10});
  target->SetLocalScale({2, 2, 2});
  const float focal = 20 * 0.5f / kTan30;
  const float pixelsPerUnit = 540 / (20 * kTan30);
  struct Case {
    const char* what;
    bool cameraCanvas;
  };
  for (const Case& c : {Case{"overlay canvas", false}, Case{"camera canvas", true}}) {
    engine::Canvas* canvas = c.cameraCanvas ? MakeCameraCanvas("CameraHud", camera, 20) : MakeCanvas("Hud");
    UIFollow* follow = MakeFollow(canvas->node(), "Marker");
    follow->SetTarget(target.Get());
    follow->SetScale(10);
    follow->SetOffset({1, 0});
    Step();
    EXPECT_EQ(follow->Camera(), camera) << c.what << ": the main camera when none is set";
    EXPECT_NEAR(follow->Distance(), 20.0f, 1e-4) << c.what;
    EXPECT_NEAR(follow->node()->localScale().x, 2 * 10 / focal, 1e-4) << c.what;
    EXPECT_NEAR(At(follow).x, (1 + 2) * pixelsPerUnit, 2e-2) << c.what;
    EXPECT_NEAR(At(follow).y, 0.5f * pixelsPerUnit, 2e-2) << c.what;

    // Turning the camera 180° about Y puts the target behind it: a negative distance, clamped
    // to the minimum scale.
    camera->node()->SetRotation(engine::Quaternion::Euler(0, 180, 0));
    Step();
    EXPECT_TRUE(follow->HasChanged()) << c.what;
    EXPECT_NEAR(follow->Distance(), -20.0f, 1e-4) << c.what;
    EXPECT_EQ(follow->node()->localScale().x, 0.0f) << c.what;
    camera->node()->SetRotation(engine::Quaternion::identity);
    follow->SetScaleByDistance(false);
    follow->SetScaleWithTarget(false);
    Step();
    EXPECT_NEAR(follow->node()->localScale().x, 10.0f, 1e-4) << c.what;
    engine::Object::DestroyImmediate(canvas->node());
  }
}

// A target under a canvas is a UI target: projected through its canvas's render camera (none
// for an overlay), its offset added in the parent rectangle, and its factor is Scale clamped to
// the minimum and maximum, whatever the scene camera's distance.
TEST_F(UIFollowTest, AUiTargetKeepsTheScaleClampedAndItsOffsetInTheRectangle) {
  MakeCamera("Main", {0, 0, -10});
  engine::Canvas* canvas = MakeCanvas("Hud");
  engine::RectTransform* icon = MakeRect(canvas->node(), "Icon", {200, 100}, {20, 20});
  struct Case {
    float scale, minScale, maxScale, expected;
  };
  for (const Case& c : {Case{2, 0, 1000, 2}, Case{2, 0, 1.5f, 1.5f}, Case{0.2f, 0.5f, 1000, 0.5f}}) {
    UIFollow* follow = MakeFollow(canvas->node(), "Marker");
    engine::TypeRegistry::Instance().Find("UIFollow")->ReadFields(
        *follow, nlohmann::json{{"m_MinScale", c.minScale}, {"m_MaxScale", c.maxScale}});
    follow->SetScale(c.scale);
    follow->SetTarget(icon->node());
    follow->SetOffset({10, 5});
    Step();
    EXPECT_NEAR(follow->node()->localScale().x, c.expected, 1e-5) << c.scale;
    EXPECT_NEAR(At(follow).x, 210, 1e-3) << c.scale;
    EXPECT_NEAR(At(follow).y, 105, 1e-3) << c.scale;
    engine::Object::DestroyImmediate(follow->node());
  }
}

// Two followers of the same SortingOrder on the Z axis: after a frame in which one moved, the
// farther one takes the sibling index of the nearer one it moves before, and a child without a
// follower keeps its place; in frames where neither changed nothing is reordered; a lower
// SortingOrder comes first whatever the distance; each follower is listed once.
TEST_F(UIFollowTest, TheSorterReordersOnlyInFramesWhereOneMoved) {
  MakeCamera("Main", {0, 0, -10});
  engine::Canvas* canvas = MakeCanvas("Hud");
  engine::RectTransform* layer = MakeStretched(canvas->node(), "Markers");
  auto* sorter = layer->node()->AddComponent<UIFollowSorter>();
  sorter->SetEnabled(false);
  MakeRect(layer->node(), "Plain", {0, 0}, {1, 1});
  UIFollow* near = MakeFollow(layer->node(), "Near");
  UIFollow* far = MakeFollow(layer->node(), "Far");
  sorter->SetEnabled(true);
  ASSERT_EQ(sorter->Follows().size(), 2u) << "listed once, whoever registered first";
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < layer->node()->childCount(); ++i) out.push_back(layer->node()->GetChild(i)->GetName());
    return out;
  };
  near->SetPositionWithFloat(0, 0, 0);
  far->SetPositionWithFloat(0, 0, 30);
  Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"Plain", "Far", "Near"}));

  auto listed = [&] {
    std::vector<std::string> out;
    for (const Ref<UIFollow>& follow : sorter->Follows()) out.push_back(follow->node()->GetName());
    return out;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"Far", "Near"}));

  // Frames in which neither changed leave the order alone, even with the sort axis switched to
  // one that would put the element further right first.
  near->SetPositionWithFloat(200, 0, 0);
  Step();
  sorter->SetSortAxis(UIFollowSorter::Axis::X);
  Frames(2);
  EXPECT_EQ(names(), (std::vector<std::string>{"Plain", "Far", "Near"}));
  sorter->SetSortAxis(UIFollowSorter::Axis::Z);

  // The near one moves farther than the other: it goes before it.
  near->SetPositionWithFloat(0, 0, 60);
  Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"Plain", "Near", "Far"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Near", "Far"}));

  // A lower SortingOrder comes first whatever the distance.
  far->SetSortingOrder(-1);
  Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"Plain", "Far", "Near"}));
  EXPECT_EQ(sorter->Follows().size(), 2u);
}

// An animation writing into a follower that had come to rest marks it dirty: the same frame
// places it again (Interval 1), where without the notice it would have stayed where the
// animation put it.
TEST_F(UIFollowTest, AnAnimationOnTheFollowerMarksItDirty) {
  engine::Canvas* canvas = MakeCanvas("Hud");
  UIFollow* follow = MakeFollow(canvas->node(), "Marker");
  follow->SetPositionWithFloat(1060, 540, 0);
  Frames(2);
  ASSERT_NEAR(At(follow).x, 100, 1e-3);
  ASSERT_FALSE(follow->HasChanged());

  Ref<engine::AnimationClip> clip = engine::Object::Create<engine::AnimationClip>();
  clip->SetName("bounce");
  clip->SetCurve("", "localPosition.y", engine::AnimationCurve::Linear(0, 30, 1, 30));
  auto* animation = follow->node()->AddComponent<engine::Animation>();
  animation->playAutomatically = false;
  animation->AddClip(clip, "bounce");
  animation->Play("bounce");
  Step();
  EXPECT_TRUE(follow->HasChanged());
  EXPECT_NEAR(At(follow).y, 0, 1e-3) << "placed again after the animation wrote y = 30";
}

}  // namespace
}  // namespace vg::test
