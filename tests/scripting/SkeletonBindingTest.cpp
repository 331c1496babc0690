// Skeletons from Lua: a script sets an animation with a completion callback on a UI skeleton
// graphic and hears every later completion on the fake clock.
#include "ScriptingTest.h"

#include <memory>

#include "engine/scene/Scenode.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace vg::test {
namespace {

class SkeletonBindingTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    state = std::make_unique<scripting::LuaState>();
    asset = engine::Object::Create<engine::SkeletonDataAsset>();
    asset->SetSkeletonJsonFile(VG_TEST_SOURCE_DIR "/engine/skeleton/fixtures/hero.json");
    node = engine::Scenode::Create("Portrait");
    graphic = node->AddComponent<engine::SkeletonGraphic>();
    graphic->skeletonDataAsset = asset;
    graphic->Initialize(true);
    state->Global().Set("graphic", graphic);
  }

  void TearDown() override {
    state.reset();
    ScriptingTest::TearDown();
  }

  std::unique_ptr<scripting::LuaState> state;
  engine::Ref<engine::SkeletonDataAsset> asset;
  engine::Ref<engine::Scenode> node;
  engine::SkeletonGraphic* graphic = nullptr;
};

TEST_F(SkeletonBindingTest, AScriptHearsEveryCompletionOfTheAnimationItSet) {
  state->DoString(R"(
    heard = {}
    steps = 0
    local anim = graphic.AnimationState
    entry = anim:SetAnimation(0, "walk", true)
    anim:OnComplete(function(e) heard[#heard + 1] = e.animationName .. "@" .. e.trackIndex end)
    anim:OnEvent(function(e, name, int) if name == "step" then steps = steps + int end end)
  )",
                  "skeleton");
  Frames(44);
  EXPECT_EQ(Eval(*state, "#heard"), "0");
  Frames(1);
  EXPECT_EQ(Eval(*state, "table.concat(heard, ',')"), "walk@0");
  EXPECT_EQ(Eval(*state, "steps"), "3");
  state->DoString(R"(graphic.AnimationState:SetAnimation(1, "jump", false); graphic.timeScale = 2)", "jump");
  Frames(15);  // one second of animation at twice the speed
  EXPECT_EQ(Eval(*state, "table.concat(heard, ',')"), "walk@0,jump@1");
  EXPECT_EQ(Eval(*state, "entry:IsComplete()"), "true");
  // Once the graphic is cleared the handle does nothing.
  graphic->Clear();
  EXPECT_EQ(Eval(*state, "tostring(graphic.AnimationState)"), "nil");
}

}  // namespace
}  // namespace vg::test
