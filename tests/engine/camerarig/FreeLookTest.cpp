// The free-look rig: where the three orbits and the Y blend put it round its target, the X axis
// wrapping round, recentering of both axes, the same poses at 30 and 60 frames a second, and its
// settings read from scene data.

#include "engine/camerarig/LensrigFreeLook.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/camerarig/RigTest.h"
#include "engine/scene/NodeBuilder.h"

namespace vg::test {
namespace {

using engine::LensrigFreeLook;
using engine::Object;
using engine::Quaternion;
using engine::Ref;
using engine::Scenode;
using engine::Vector3;

class FreeLookTest : public RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    target = Scenode::Create("Target");
    target->SetPosition({2, 1, 5});
    rig = MakeRig();
  }

  // A rig following and looking at the target, orbits top (6, 2), middle (3, 4), bottom (1, 2),
  // turning at 90° a second without easing.
  LensrigFreeLook* MakeRig() {
    Ref<Scenode> node = Scenode::Create("Rig");
    auto* made = node->AddComponent<LensrigFreeLook>();
    made->SetFollow(target.Get());
    made->SetLookAt(target.Get());
    made->m_Orbits = {LensrigFreeLook::Orbit{6, 2}, LensrigFreeLook::Orbit{3, 4}, LensrigFreeLook::Orbit{1, 2}};
    made->m_XAxis.m_MaxSpeed = 90.0f;
    made->m_XAxis.m_AccelTime = made->m_XAxis.m_DecelTime = 0.0f;
    return made;
  }

  // The camera looks straight at the target from where it stands.
  void ExpectLooksAtTarget(const std::string& what) {
    const Vector3 toTarget = (target->position() - cameraNode->position()).normalized();
    ExpectNear(cameraNode->rotation() * Vector3::forward, toTarget, what + ": aim");
  }

  Ref<Scenode> target;
  LensrigFreeLook* rig = nullptr;
};

TEST_F(FreeLookTest, TheYAxisPicksAndBlendsTheOrbitsAndTheXAxisTurnsRoundTheTarget) {
  struct Case {
    float x, y;
    Vector3 offset;  // from the target
  } cases[] = {
      {0, 1.0f, {0, 6, -2}},      // top
      {0, 0.5f, {0, 3, -4}},      // middle
      {0, 0.0f, {0, 1, -2}},      // bottom
      {0, 0.75f, {0, 4.5f, -3}},  // half way from the middle to the top
      {0, 0.25f, {0, 2, -3}},     // half way from the bottom to the middle
      {90, 0.5f, {-4, 3, 0}},     // a quarter turn: from the -Z side to the -X side
      {180, 0.0f, {0, 1, 2}},
      {-90, 1.0f, {2, 6, 0}},
  };
  for (const Case& c : cases) {
    rig->m_XAxis.Value = c.x;
    rig->m_YAxis.Value = c.y;
    Step();
    const std::string what = "x " + std::to_string(c.x) + ", y " + std::to_string(c.y);
    ExpectNear(cameraNode->position(), target->position() + c.offset, what);
    ExpectNear(rig->node()->position(), target->position() + c.offset, what + ": the rig's node");
    ExpectLooksAtTarget(what);
  }
  // The rig follows a moving target.
  target->SetPosition({-3, 0, 0});
  Step();
  ExpectNear(cameraNode->position(), Vector3{-3, 0, 0} + Vector3{2, 6, 0}, "moved target");
}

TEST_F(FreeLookTest, TheXAxisWrapsRoundAndInputTurnsTheRig) {
  rig->m_XAxis.Value = 170.0f;
  Step();
  rig->m_XAxis.m_InputAxisValue = 1.0f;  // 90° a second
  Advance(0.25);                         // 170 + 22.5 = 192.5, which is -167.5
  EXPECT_NEAR(rig->m_XAxis.Value, -167.5f, 1e-3f);
  rig->m_XAxis.m_InputAxisValue = 0.0f;
  Step();
  const Vector3 expected = target->position() + Quaternion::AngleAxis(-167.5f, Vector3::up) * Vector3{0, 3, -4};
  ExpectNear(cameraNode->position(), expected, "after the wrap");
  // Y does not wrap: it stops at its ends.
  rig->m_YAxis.m_InputAxisValue = 1.0f;
  Advance(1.0);
  EXPECT_FLOAT_EQ(rig->m_YAxis.Value, 1.0f);
}

TEST_F(FreeLookTest, RecenteringBringsBothAxesBackAfterTheWaitOrAtOnce) {
  rig->m_XAxisRecentering = {true, 0.5f, 0.2f};
  rig->m_YAxisRecentering = {true, 0.5f, 0.2f};
  rig->m_XAxis.Value = 150.0f;
  rig->m_YAxis.Value = 1.0f;
  Step();
  Advance(0.375);  // still waiting
  EXPECT_FLOAT_EQ(rig->m_XAxis.Value, 150.0f);
  EXPECT_FLOAT_EQ(rig->m_YAxis.Value, 1.0f);
  Advance(3.0);
  EXPECT_NEAR(rig->m_XAxis.Value, 0.0f, 1e-2f);
  EXPECT_NEAR(rig->m_YAxis.Value, 0.5f, 1e-4f);
  ExpectNear(cameraNode->position(), target->position() + Vector3{0, 3, -4}, "back behind the target", 1e-3f);

  // Input holds it off; RecenterNow skips the wait; CancelRecentering stops it where it is.
  rig->m_XAxisRecentering.m_WaitTime = rig->m_YAxisRecentering.m_WaitTime = 100.0f;
  rig->m_XAxis.Value = 60.0f;
  rig->m_XAxis.m_InputAxisValue = 0.0f;
  Advance(1.0);
  EXPECT_FLOAT_EQ(rig->m_XAxis.Value, 60.0f);
  rig->RecenterNow();
  Advance(0.25);
  const float partWay = rig->m_XAxis.Value;
  EXPECT_LT(partWay, 30.0f);
  EXPECT_GT(partWay, 0.0f);
  rig->CancelRecentering();
  Advance(1.0);
  EXPECT_FLOAT_EQ(rig->m_XAxis.Value, partWay);
}

TEST_F(FreeLookTest, PosesAreTheSameAt30And60FramesASecond) {
  brain->m_DefaultBlend = {engine::LensrigBlendDefinition::Style::Cut, 0.0f};  // each run starts at its rig
  const auto run = [this](int fps) {
    Object::DestroyImmediate(rig->node());
    rig = MakeRig();
    rig->m_XAxis.m_AccelTime = 0.3f;
    rig->m_XAxis.m_DecelTime = 0.5f;
    rig->m_YAxis.m_AccelTime = 0.2f;
    rig->m_XAxisRecentering = {true, 0.25f, 0.4f};
    rig->m_YAxisRecentering = {true, 0.25f, 0.4f};
    const double dt = 1.0 / fps;
    Step(dt);  // enabling snaps
    std::vector<Vector3> poses;
    for (int frame = 1; frame <= 3 * fps; ++frame) {
      // Turn and raise for the first second, then let go and let it recenter.
      rig->m_XAxis.m_InputAxisValue = frame <= fps ? 1.0f : 0.0f;
      rig->m_YAxis.m_InputAxisValue = frame <= fps / 2 ? 0.4f : 0.0f;
      Step(dt);
      if (frame % (fps / 10) == 0) poses.push_back(cameraNode->position());
    }
    return poses;
  };
  const std::vector<Vector3> at30 = run(30);
  const std::vector<Vector3> at60 = run(60);
  ASSERT_EQ(at30.size(), 30u);
  ASSERT_EQ(at60.size(), at30.size());
  for (std::size_t i = 0; i < at30.size(); ++i) {
    ExpectNear(at30[i], at60[i], "at " + std::to_string((i + 1) * 0.1) + " s");
  }
  EXPECT_GT(Vector3::Distance(at30[9], target->position() + Vector3{0, 3, -4}), 1.0f) << "it did move";
}

TEST_F(FreeLookTest, ScenesCarryTheRigsAxesRecenteringOrbitsAndLens) {
  const auto data = nlohmann::json::parse(R"({
    "name": "LensrigFreeLook",
    "components": [
      {"type": "LensrigFreeLook", "m_Lens": {"FieldOfView": 55},
       "m_XAxis": {"Value": 45, "m_MaxSpeed": 120, "m_InvertInput": true},
       "m_XAxisRecentering": {"m_enabled": true, "m_WaitTime": 2, "m_RecenteringTime": 0.5},
       "m_YAxis": {"Value": 0.25, "m_SpeedMode": 1},
       "m_Orbits": [{"m_Height": 8, "m_Radius": 1}, {"m_Height": 4, "m_Radius": 5}, {"m_Height": 0.5, "m_Radius": 2}]}
    ]})");
  Ref<Scenode> node = engine::NodeBuilder::Build(data, nullptr, "free look");
  ASSERT_TRUE(node);
  auto* loaded = node->GetComponent<LensrigFreeLook>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Lens.FieldOfView, 55.0f);
  EXPECT_EQ(loaded->m_XAxis.Value, 45.0f);
  EXPECT_EQ(loaded->m_XAxis.m_MaxSpeed, 120.0f);
  EXPECT_TRUE(loaded->m_XAxis.m_InvertInput);
  EXPECT_TRUE(loaded->m_XAxis.m_Wrap) << "absent: the default";
  EXPECT_TRUE(loaded->m_XAxisRecentering.m_enabled);
  EXPECT_EQ(loaded->m_XAxisRecentering.m_WaitTime, 2.0f);
  EXPECT_EQ(loaded->m_XAxisRecentering.m_RecenteringTime, 0.5f);
  EXPECT_FALSE(loaded->m_YAxisRecentering.m_enabled);
  EXPECT_EQ(loaded->m_YAxis.Value, 0.25f);
  EXPECT_EQ(loaded->m_YAxis.m_SpeedMode, engine::AxisState::SpeedMode::InputValueGain);
  EXPECT_EQ(loaded->m_Orbits[0].m_Height, 8.0f);
  EXPECT_EQ(loaded->m_Orbits[1].m_Radius, 5.0f);
  EXPECT_EQ(loaded->m_Orbits[2].m_Height, 0.5f);
  EXPECT_EQ(loaded->m_Orbits[2].m_Radius, 2.0f);
  // What a camera facade does: the scene object by its name, then its free-look component.
  EXPECT_EQ(Scenode::Find("LensrigFreeLook")->GetComponent<LensrigFreeLook>(), loaded);

  // A speed mode that is not one is refused with a log line, and the rig keeps its default.
  logs->Clear();
  Ref<Scenode> bad = engine::NodeBuilder::Build(
      nlohmann::json::parse(R"({"name": "Bad", "components": [{"type": "LensrigFreeLook", "m_YAxis": {"m_SpeedMode": 7}}]})"),
      nullptr, "bad free look");
  ASSERT_TRUE(bad);
  EXPECT_EQ(logs->Count("an axis speed mode is 0 or 1, not 7"), 1);
}

}  // namespace
}  // namespace vg::test
