// The tween kinds and update types from Lua: a script starts each kind, in the frame, late, fixed
// and manual updates, with per-update and per-loop callbacks (its mistakes are with the other
// tween errors in TweenAudioBindingTest).
#include "ScriptingTest.h"

#include <memory>
#include <string>

#include "engine/loop/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace vg::test {
namespace {

// Gives the script five nodes, one per kind of movement, so that the tweens on position, rotation
// and scale don't disturb each other.
class TweenKindsBindingTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    state = std::make_unique<scripting::LuaState>();
    // A frame of 0.25 s holds exactly 4 fixed steps of 0.0625 s, and both numbers are exact in
    // binary, so the fixed counter can be compared without a tolerance.
    engine::Time::SetFixedDeltaTime(0.0625f);
    for (const char* name : {"mover", "jumper", "walker", "turner", "scaler"}) {
      nodes.push_back(engine::Scenode::Create(name));
      lua().Global().Set(name, nodes.back().Get());
    }
    sprite = nodes[0]->AddComponent<engine::SpriteRenderer>();
    rect = engine::Scenode::Create("Panel")->AddComponent<engine::RectTransform>();
    lua().Global().Set("sprite", sprite);
    lua().Global().Set("rect", rect);
  }
  void TearDown() override {
    state.reset();
    ScriptingTest::TearDown();
  }
  scripting::LuaState& lua() { return *state; }
  // The index follows the order of the names in SetUp: 0 mover, 1 jumper, 2 walker, 3 turner, 4
  // scaler.
  engine::Scenode* node(int i) { return nodes[static_cast<std::size_t>(i)].Get(); }

  std::unique_ptr<scripting::LuaState> state;
  std::vector<engine::Ref<engine::Scenode>> nodes;
  engine::SpriteRenderer* sprite = nullptr;
  engine::RectTransform* rect = nullptr;
};

TEST_F(TweenKindsBindingTest, AScriptDrivesEveryNewKindInEachUpdate) {
  // Apart from the looping one, the tweens last 1 second and run linearly, so after 0.5 s each
  // that has been updated stands half way. The counter starts at -1, a value its setter can't
  // give, to show that it was called.
  lua().DoString(R"(
    counted, updates, steps = -1, 0, 0
    local lin = Ease.Linear
    Tweens.MoveX(mover, 4, 1):SetEase(lin)
    Tweens.Jump(jumper, {x = 4, y = 0, z = 0}, 2, 1, 1):SetEase(lin):SetUpdate(UpdateType.Manual)
    Tweens.LocalPath(walker, {{x = 10, y = 0, z = 0}}, 1):SetEase(lin):SetLookAt(0.1)
    Tweens.RotateQuaternion(turner, {x = 0, y = 0.70710678, z = 0, w = 0.70710678}, 1):SetEase(lin)
    Tweens.Scale(scaler, 3, 1):SetEase(lin):SetUpdate(UpdateType.Late, true)
    Tweens.Counter(0, 10, 1, function(v) counted = v end):SetEase(lin):SetUpdate(UpdateType.Fixed)
    Tweens.Fade(sprite, 0, 1):SetEase(lin):SetUpdate(UpdateType.Late)
    Tweens.AnchorPosY(rect, 100, 1):SetEase(lin)
    looping = Tweens.Float(0, 1, 0.25, function() end):SetLoops(2)
      :OnUpdate(function() updates = updates + 1 end)
      :OnStepComplete(function() steps = steps + 1 end)
  )",
                 "kinds");
  Step(0.25);
  Step(0.25);
  EXPECT_NEAR(node(0)->position().x, 2, 1e-4);                              // MoveX, half way
  EXPECT_NEAR(node(1)->position().y, 0, 1e-6);                              // manual: not yet
  EXPECT_NEAR(node(2)->localPosition().x, 5, 1e-4);                         // LocalPath
  EXPECT_NEAR((node(2)->rotation() * engine::Vector3::forward).x, 1, 1e-4);  // looking along +x
  // The target quaternion is a turn of 90 degrees about y, of which half is 45.
  EXPECT_NEAR(node(3)->rotation().eulerAngles().y, 45, 0.05f);
  // Half way from 1 to 3, with the single number applied to y as well.
  EXPECT_NEAR(node(4)->localScale().y, 2, 1e-4);
  // Two frames make 8 fixed steps, 0.5 s in all, and half of 10 is 5.
  EXPECT_EQ(Eval(lua(), "counted"), "5");
  EXPECT_NEAR(sprite->color().a, 0.5f, 1e-4);
  EXPECT_NEAR(rect->anchoredPosition().y, 50, 1e-4);
  EXPECT_EQ(Eval(lua(), "updates .. ' ' .. steps"), "2 2");  // two frames, two loops of 0.25 s
  // Moves the jump alone by half its second: x is half of 4, and y reaches the jump height of 2.
  lua().DoString("Tweens.ManualUpdate(0.5)", "manual");
  EXPECT_NEAR(node(1)->position().x, 2, 1e-4);
  EXPECT_NEAR(node(1)->position().y, 2, 1e-4);  // the top of the hop
}

}  // namespace
}  // namespace vg::test
